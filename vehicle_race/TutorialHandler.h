#pragma once
// The tutorial hand: points at the form button to press. Calls change nothing once the form
// buttons have been taken away near the finish.
#include <vector>

#include "engine/core/Behaviour.h"
#include "vehicle_race/RaceEnums.h"

class ShapeButtonBase;

class TutorialHandler : public engine::MonoBehaviour {
public:
    static inline TutorialHandler* instance = nullptr;
    std::vector<ShapeButtonBase*> buttons;

    // The hand on that form's button, every other hand hidden. When the level does not show
    // that form's button, the hand goes to the ZombieTruck button instead; when that one is
    // hidden too, no hand shows.
    void SetTutorial(VehicleType type);
    void DisableTutorial();
    // The form whose button shows the hand, if any (for tests and the bot).
    bool HandShown(VehicleType type) const;

    void Awake() override;
    void OnDestroy() override;
};
