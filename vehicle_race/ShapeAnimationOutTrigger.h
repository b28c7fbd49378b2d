#pragma once
// Hook of a racer's transition effect: its timeline calls these. EnableShapeAnimationIn finishes
// the switch (the racer's phase 2); DisableShape and DisableObject hide the form being left
// (`shape`, null when that form is the stickman, which stays as the rider).
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}
class VehicleMainController;
class VehicleController;

class ShapeAnimationOutTrigger : public engine::MonoBehaviour {
public:
    VehicleMainController* player = nullptr;
    VehicleController* shape = nullptr;
    std::vector<engine::GameObject*> skinEssentials;  // authored, not read
    engine::GameObject* meshRenderer = nullptr;       // authored, not read

    void EnableShapeAnimationIn();
    void DisableShape();
    void DisableObject();
};
