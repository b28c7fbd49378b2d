#pragma once
// Builds a dino racer as the dino scene has it: the body (no world gravity; each form applies
// its own), the MainController, one form per species (collider, animator, AnimationController
// with its eyes and reference points, model, pose), the switch particles and, for a computer
// racer, its AI_Handler. Forms start hidden; the racer's Initialize picks the first one.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}
class MainController;

struct DinoRacerSpec {
    std::string name = "Racer";
    engine::Vector3 start{};
    bool player = false;
    float currentSpeed = 0.f;  // the authored starting speed
    engine::Vector2 randomSwitchingTime{0.2f, 0.6f};
    engine::Vector2 safeTime{3.f, 4.5f};
};

MainController* BuildDinoRacer(const DinoRacerSpec& spec, engine::Transform* parent = nullptr);
