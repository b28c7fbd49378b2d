/*
 * Runs a form switch on a short clock. Showing the effect resets ShapeTransitionTimeline, whose
 * Update then calls the hook, first to hide the form being left and later to have the racer enable
 * the new one.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "vehicle_race/ShapeAnimationOutTrigger.h"
#include "vehicle_race/ShapeTransitionTimeline.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"

void ShapeAnimationOutTrigger::EnableShapeAnimationIn() {
    if (player) player->EnableNewController();
}

void ShapeAnimationOutTrigger::DisableShape() {
    if (!shape) return;
    if (shape->meshRenderer) shape->meshRenderer->SetActive(false);
    shape->gameObject()->SetActive(false);
}

void ShapeAnimationOutTrigger::DisableObject() {
    if (shape) shape->gameObject()->SetActive(false);
}

void ShapeTransitionTimeline::OnEnable() {
    elapsed_ = 0.f;
    hidden_ = false;
    switched_ = false;
}

void ShapeTransitionTimeline::Update() {
    if (!trigger) return;
    // The effect is still up after a finished switch and the target has changed, so the clock
    // restarts for the new target.
    if (switched_ && trigger->player &&
        static_cast<int>(trigger->player->newVehicleType) != firedFor_)
        OnEnable();
    elapsed_ += engine::Time::deltaTime();
    if (!hidden_ && elapsed_ >= hideAt) {
        hidden_ = true;
        trigger->DisableObject();
    }
    // Tested after the hide, so one long frame that passes both times still hides the old form
    // first.
    if (!switched_ && elapsed_ >= switchAt) {
        switched_ = true;
        if (trigger->player) firedFor_ = static_cast<int>(trigger->player->newVehicleType);
        // Completing the switch hides this effect, which ends the timeline.
        trigger->EnableShapeAnimationIn();
    }
}
