#pragma once
// Scene-independent entry points of the physics module: installation, ray casts over the loaded
// scenes (the active one and the persistent one), and global settings.
//
// Ray casts hit trigger colliders unless told otherwise (queriesHitTriggers() is true, as in the
// engine the game was designed on), so trigger zones belong on layers that the rays' masks leave
// out. Pass QueryTriggerInteraction::Ignore to skip triggers for one query.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Engine;

class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Gives every scene of the engine (existing and future) a PhysicsWorld. Idempotent.
    static void Install(Engine& engine);

    // Nearest hit; false (and `hit` untouched) when nothing is hit. A zero direction hits nothing.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, uint32_t layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = Infinity, uint32_t layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
        uint32_t layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Pushes script-moved transforms into every loaded world now.
    static void SyncTransforms();

    static Vector3 gravity();  // (0, -9.81, 0) by default
    static void SetGravity(const Vector3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    // Bit of one layer, for building masks: LayerBit(6) | LayerBit(8).
    static constexpr uint32_t LayerBit(int layer) {
        return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
    }
};

}  // namespace engine
