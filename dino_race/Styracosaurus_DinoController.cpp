#include "dino_race/Styracosaurus_DinoController.h"

#include "dino_race/Breakable.h"
#include "dino_race/MainController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void Styracosaurus_DinoController::CustomFixedUpdate() {
    // An obstacle that went away, or that another form is breaking, never reports back to this
    // form; without this the flag would stay set and the base rules would never run again.
    if (_breakInitiated) {
        Breakable* b = _breaking.get();
        if (!b || b->broken || b->breakingStyro() != this) BreakCompleted();
    }
    const Behaviours b = DetectedBehaviours();
    if ((HasBit(b, Behaviours::Rock) || HasBit(b, Behaviours::Timber)) && !_breakInitiated)
        InitiateBreak();
    if (!_breakInitiated) DinoController::CustomFixedUpdate();
}

void Styracosaurus_DinoController::InitiateBreak() {
    if (!mainController || !mainController->lastDetectedFrontCollider) return;
    auto* breakable = mainController->lastDetectedFrontCollider->GetComponent<Breakable>();
    // Another form's break already under way: this one runs on by its base rules.
    if (!breakable || breakable->broken || breakable->breaking()) return;
    _breakInitiated = true;
    _breaking = breakable;
    breakable->Break(breakingPower, forwardBreakingPush, stoppingDelayToBreak, this,
                     mainController->playerType == PlayerType::Player);
}

void Styracosaurus_DinoController::BreakCompleted() {
    _breakInitiated = false;
    _breaking = nullptr;
}
