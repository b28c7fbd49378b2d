/*
 * Moves the tutorial hand between the form buttons, and implements the button base it works
 * through. SetTutorial asks every button to show or hide its hand, and a button that is off screen
 * keeps its hand hidden. Once the level manager reports the buttons disabled, hands are left as
 * they are.
 */
#include "vehicle_race/TutorialHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/ShapeButtonBase.h"

namespace {
engine::StaticReset::Entry g_reset{"TutorialHandler", [] { TutorialHandler::instance = nullptr; }};

// Without a level manager the buttons count as still there.
bool ButtonsTakenAway() {
    return LEVELMANAGER::Instance && LEVELMANAGER::Instance->buttonDisabled;
}
}  // namespace

bool ShapeButtonBase::IsShown() const {
    return gameObject() && gameObject()->activeInHierarchy();
}

void ShapeButtonBase::SetHand(bool on) {
    if (!hand) return;
    hand->SetActive(on && IsShown());
}

void TutorialHandler::Awake() {
    instance = this;
}

void TutorialHandler::OnDestroy() {
    // Another handler may have taken over `instance` since; only the current one clears it.
    if (instance == this) instance = nullptr;
}

void TutorialHandler::SetTutorial(VehicleType type) {
    if (ButtonsTakenAway()) return;
    // For Boat with its button hidden, the first pass turns every hand off and the second tries
    // ZombieTruck.
    for (int pass = 0; pass < 2; ++pass) {
        bool targetShown = false;
        for (ShapeButtonBase* b : buttons) {
            if (!b) continue;
            const bool mine = b->ButtonShape == type;
            if (mine && b->IsShown()) targetShown = true;
            b->SetHand(mine);
        }
        // Fall back to the ZombieTruck button once; if that is hidden too, no hand shows.
        if (targetShown || type == VehicleType::ZombieTruck) return;
        type = VehicleType::ZombieTruck;
    }
}

void TutorialHandler::DisableTutorial() {
    if (ButtonsTakenAway()) return;
    for (ShapeButtonBase* b : buttons)
        if (b) b->SetHand(false);
}

bool TutorialHandler::HandShown(VehicleType type) const {
    for (ShapeButtonBase* b : buttons)
        if (b && b->ButtonShape == type && b->hand && b->hand->activeInHierarchy()) return true;
    return false;
}
