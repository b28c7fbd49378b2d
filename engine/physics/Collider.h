#pragma once
// Base of the collision shapes. A collider is part of the nearest enabled Rigidbody on its own
// object or above it; without one it is static (it never moves in the simulation, costs nothing
// per step, and is moved only when a script moves its transform). Enabling and disabling the
// component or its object adds it to and removes it from the scene's physics world; removal
// sends OnTriggerExit/OnCollisionExit for the pairs it was in at once. Dimensions are in the
// object's local units and follow its scale; they may change at any time.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderRecord;
class WorldImpl;
}  // namespace physics_detail

// A collider's shape before scaling, as the physics world reads it.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center{};
    Vector3 size{1, 1, 1};  // box
    float radius = 0.5f;    // sphere, capsule
    float height = 2.f;     // capsule, caps included
    int direction = 1;      // capsule axis: 0 X, 1 Y, 2 Z
};

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps (OnTrigger*) and never blocks.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    // Centre of the shape in the object's local space.
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);

    // The body this collider is part of; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape, from the current transform (also while disabled).
    Bounds bounds() const;
    // Physics layer of the collider's object (0-31).
    int layer() const;

    ColliderShape shape() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    virtual ColliderShape DescribeShape() const = 0;
    // Subclasses call this after changing a dimension.
    void ShapeChanged();

private:
    friend class physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderRecord* record_ = nullptr;
    bool isTrigger_ = false;
    Vector3 center_{};
};

}  // namespace engine
