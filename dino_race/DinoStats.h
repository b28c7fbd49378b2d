#pragma once
// One species' tuning (a plain record copied by value) and its speed table, keyed by
// behaviour sets.
#include <vector>

#include "dino_race/DinoEnums.h"
#include "engine/core/Math.h"

struct DinoControllerStats {
    float speed = 0.f;  // units per second
    float accSmoothnessModifier = 0.f;
};

struct BehaviourBasedStats {
    Behaviours behaviour = Behaviours::None;
    DinoControllerStats dinoControllerStats;
};

struct DinoStats {
    // weight
    int mass = 1;
    float gravity = 0.f;  // units per second squared, applied every fixed step
    // detection
    engine::Vector2 frontRayCastBabyToAdult{};  // front ray length at growth scale min / max
    engine::Vector3 frontRayOriginOffset{};     // world axes, from the racer's position
    float bottomRaycastDistance = 0.f;
    float frontRaycastDistance = 0.f;  // in use; computed at activation from the scale
    // scaling
    engine::Vector2 babyToAdultScale{1.f, 1.f};
    // movement
    bool canJump = false;
    engine::Vector3 jumpPush{};           // impulse, newton-seconds
    float accelerationSmoothness = 0.5f;  // 0.01 .. 0.99
    float rotationSpeed = 0.f;            // per second; 0 levels the racer out instead
    // The player's speed table grows by this fraction for every upgrade level it has.
    float upgradeSpeedBonusPerLevel = 0.f;
    // behaviours
    std::vector<BehaviourBasedStats> behaviourBasedControllerStats;

    // The first entry whose set holds every bit of `detected` (None matches the first entry);
    // speed 0 and modifier 0 when none does. Entry order matters.
    DinoControllerStats ControllerStatsForBehaviours(Behaviours detected) const;
};
