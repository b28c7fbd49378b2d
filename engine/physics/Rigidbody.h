#pragma once
// A simulated body. The colliders on its object and on its children make up its shape. Dynamic
// bodies are moved by the physics step (gravity, forces, contacts) and their transform follows
// after each step; kinematic bodies follow their transform and push dynamic ones when moved
// with MovePosition/MoveRotation. Moving the transform by script teleports the body before the
// next step (and before reading position/rotation).
//
// Units: metres, kilograms, seconds; angular values in radians per second.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsEnums.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyRecord;
class WorldImpl;
}  // namespace physics_detail

class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float kg);  // at least 1e-7
    // Linear and angular damping: each step the velocity is divided by (1 + drag * step).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    // Switching kind starts the body at rest.
    void SetIsKinematic(bool on);
    RigidbodyConstraints constraints() const { return constraints_; }
    // Frozen axes keep their position/rotation; velocity along them is dropped.
    void SetConstraints(RigidbodyConstraints c);

    Vector3 velocity() const;
    // Ignored for kinematic bodies (their velocity comes from their moves).
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    // Pose of the body (the object's world pose).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports, keeping the velocity.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    // Moves the body (and its transform) at once; two moves in one step add up. A kinematic
    // body gets the velocity of its moves over the next step, so it pushes what it meets.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // A resting body falls asleep on its own after 2 s; any force, velocity or move wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Place(const Vector3* p, const Quaternion* q, bool move);
    friend class physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyRecord* record_ = nullptr;
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Kept while the body is not in a world.
    Vector3 velocity_{};
    Vector3 angularVelocity_{};
};

}  // namespace engine
