#pragma once
// A run's physics, replayed on bare Bullet: the reference the race benchmarks compare with.
//
// Recording (PhysicsReplay::Recorder, set while the engine runs) takes from the engine's own
// world, at every fixed step, the static colliders added or removed and each body's state just
// before Bullet steps (shapes, pose, velocities, mass, factors, damping, gravity, sleep state,
// its triggers' poses), and every ray cast between steps (origin, direction, length, layer mask,
// trigger rule, nearest or all). The replay builds the same Bullet objects with the same
// collision groups and pair rules, sets each step's body states, casts each step's rays and
// steps the world: the physics work of the run and nothing of the game.
//
// Two ray algorithms: Exact is the engine's (the broadphase tree, then each candidate's exact
// box, sphere or capsule test); General is Bullet's btCollisionWorld::rayTest, the general
// convex ray cast a bare Bullet program would use.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/ShapeGeometry.h"

namespace benchsupport {

struct ReplayShape {
    engine::physics_detail::ScaledShape geom;
    btTransform local = btTransform::getIdentity();  // relative to its body (a static: its pose)
    int layer = 0;
    bool trigger = false;
    bool operator==(const ReplayShape& o) const;
};

struct ReplayBody {
    uint64_t id = 0;
    std::vector<ReplayShape> solids, triggers;
    btTransform pose, interpolation;
    btVector3 linear, angular, linearFactor, angularFactor, gravity, inertia;
    btScalar mass = 0, linearDamping = 0, angularDamping = 0;
    int activation = 0;
    bool kinematic = false;
};

struct ReplayRay {
    btVector3 origin, dir;
    btScalar maxT = 0;
    uint32_t mask = 0;
    bool hitTriggers = true, all = false;
};

struct ReplayStep {
    std::vector<std::pair<uint64_t, ReplayShape>> addedStatics;
    std::vector<uint64_t> removedStatics;
    std::vector<ReplayBody> bodies;
    std::vector<ReplayRay> raysBefore;  // cast since the step before
};

struct ReplayRecording {
    std::vector<ReplayStep> steps;
    std::vector<ReplayRay> raysAfter;  // cast after the last step
    size_t staticColliders = 0;        // the most present at once
    size_t rays = 0;
};

// Records the world of `scene` while alive.
class ReplayRecorder final : public engine::physics_detail::Tracer {
public:
    explicit ReplayRecorder(const engine::Scene* scene);
    ~ReplayRecorder() override;
    ReplayRecording Take();

    void BeforeStep(engine::physics_detail::WorldImpl& world) override;
    void Ray(engine::physics_detail::WorldImpl& world, const btVector3& origin,
             const btVector3& dir, btScalar maxT, uint32_t mask, bool hitTriggers,
             bool all) override;

private:
    const engine::Scene* scene_;
    ReplayRecording rec_;
    std::vector<ReplayRay> pending_;
    std::map<uint64_t, ReplayShape> statics_;
};

enum class ReplayRays { Exact, General };

// Replays the recording; returns the number of ray hits (so nothing is optimised away).
double Replay(const ReplayRecording& rec, ReplayRays rays);

}  // namespace benchsupport
