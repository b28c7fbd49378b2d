/*
 * Answers scene-independent physics calls by passing them to the PhysicsWorld of each loaded scene
 * of the current engine and merging the results. Install has to run on an engine first, because it
 * registers the factory that makes those worlds. Gravity and the trigger default are globals
 * rather than per-scene state, and a reset function puts both back to their defaults.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticReset.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr Vector3 kDefaultGravity{0.f, -9.81f, 0.f};
Vector3 g_gravity = kDefaultGravity;
bool g_queriesHitTriggers = true;
StaticReset::Entry g_reset{"Physics", [] {
                               g_gravity = kDefaultGravity;
                               g_queriesHitTriggers = true;
                           }};

// Marks an engine whose scenes get a physics world.
class PhysicsInstalled final : public EngineSystem {};

// Without a current engine f is never called, so ray casts report no hit; scenes without a world
// are skipped.
template <class F>
void ForEachWorld(F&& f) {
    Engine* e = Engine::Current();
    if (!e) return;
    e->ForEachLoadedScene([&](Scene& s) {
        if (PhysicsWorld* w = PhysicsWorld::Of(s)) f(*w);
    });
}

}  // namespace

void Physics::Install(Engine& engine) {
    // The marker system makes a repeated call return here, before a second world factory is added.
    if (engine.GetSystem<PhysicsInstalled>()) return;
    engine.AddSystem(std::make_unique<PhysicsInstalled>());
    engine.AddSceneSystemFactory([](Scene& scene) -> std::unique_ptr<SceneSystem> {
        return std::make_unique<PhysicsWorld>(scene);
    });
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    bool found = false;
    ForEachWorld([&](PhysicsWorld& w) {
        // Usually one world holds anything: the first hit goes straight into `hit`.
        if (!found) {
            found = w.Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
            return;
        }
        // Later worlds fill a separate record, so a farther hit cannot overwrite a nearer one:
        // after a hit at 5, one at 3 replaces it, while another at 5 leaves the earlier world's
        // hit.
        RaycastHit h;
        if (w.Raycast(origin, direction, h, maxDistance, layerMask, triggers) &&
            h.distance < hit.distance)
            hit = std::move(h);
    });
    return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    ForEachWorld([&](PhysicsWorld& w) {
        w.RaycastAll(origin, direction, maxDistance, layerMask, triggers, out);
    });
    // Worlds append in turn, so 2, 7 from one and 4 from the next become 2, 4, 7; stability keeps
    // equal distances in scene order.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return out;
}

void Physics::SyncTransforms() {
    ForEachWorld([](PhysicsWorld& w) { w.SyncTransforms(); });
}

Vector3 Physics::gravity() {
    return g_gravity;
}
void Physics::SetGravity(const Vector3& g) {
    g_gravity = g;
}
bool Physics::queriesHitTriggers() {
    return g_queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool on) {
    // Rays cast with UseGlobal read this at query time, so a change applies from the next cast.
    g_queriesHitTriggers = on;
}

}  // namespace engine
