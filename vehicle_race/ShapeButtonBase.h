#pragma once
// What the race needs of a form button of the interface: the form it selects and its tutorial
// hand. The interface's button handler derives from this, so the race never includes the
// interface (it only reads this base).
#include "engine/core/Behaviour.h"
#include "vehicle_race/RaceEnums.h"

namespace engine {
class GameObject;
}

class ShapeButtonBase : public engine::MonoBehaviour {
public:
    VehicleType ButtonShape = VehicleType::Stickman;
    engine::GameObject* hand = nullptr;

    // The button is on screen (a hidden button shows no hand).
    bool IsShown() const;
    // Shows or hides the hand; showing needs the button to be shown.
    virtual void SetHand(bool on);
};
