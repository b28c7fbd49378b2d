#pragma once
// Builds a racer as the race scene has it: the body and capsule, the racer, every form (one
// child per VehicleType, with its animator, its model and its extra parts), the transition
// effect with its hook and timeline, and for a computer racer its brain.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}
class VehicleMainController;

struct RacerSpec {
    std::string name = "Racer";
    engine::Vector3 start{};  // the racer's start (its lane)
    bool player = false;
    engine::Color tint = engine::Color::Hex(0xE94B3C);
    float minDelay = 0.4f;  // computer racers: reaction delay range, seconds
    float maxDelay = 1.0f;
    std::vector<std::string> names;  // computer racers: candidate display names
    float speedChangeFactor = 1.5f;
};

VehicleMainController* BuildRacer(const RacerSpec& spec, engine::Transform* parent = nullptr);
