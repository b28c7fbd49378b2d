#pragma once
// The physics of one scene, on Bullet. Physics::Install gives every scene one.
//
// Each fixed step (after every FixedUpdate): colliders and bodies that changed join the Bullet
// world, transforms moved by scripts are pushed into it, one Bullet step of 0.02 s runs, dynamic
// bodies write their pose back to their transforms, and then OnTrigger*/OnCollision* are sent for
// the pairs gathered in that step (enter, stay or exit; once per pair and step, in a fixed order).
// Callbacks go to every component of the collider's object and of its body's object, also to
// disabled components (so they can re-enable themselves), never to inactive objects.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

namespace physics_detail {
class WorldImpl;
}

class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    static PhysicsWorld* Of(const Scene& scene);

    void FixedStep(float dt) override;
    void OnSceneUnloading() override;

    // Nearest collider along the ray within maxDistance whose layer is in layerMask. A ray that
    // starts inside a collider does not hit that collider. `triggers` picks whether triggers
    // count (UseGlobal: Physics::queriesHitTriggers()).
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
    // Every collider along the ray, nearest first, appended to `out`.
    void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                    uint32_t layerMask, QueryTriggerInteraction triggers,
                    std::vector<RaycastHit>& out);
    // Pushes transforms moved by scripts into the world now (the step does it by itself; ray
    // casts in between see the poses of the last step and of MovePosition/SetPosition).
    void SyncTransforms();

    struct Stats {
        int rigidbodies = 0;
        int staticColliders = 0;
        int bodyColliders = 0;     // colliders that are part of a body
        int updatedObjects = 0;    // Bullet objects whose bounds are recomputed every step
        int pairs = 0;             // touching pairs after the last step
        bool bulletWorld = false;  // made with the first collider or body, never before
    };
    Stats stats();

    Scene& scene() const { return *scene_; }
    physics_detail::WorldImpl& impl() { return *impl_; }

private:
    Scene* scene_;
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
