/*
 * Holds the behaviour that forms share when the racer switches between them. Activate reloads the
 * table row, builds the look on first use, sets the rider and animator flags and plays the way in;
 * Disable plays the way out, which hides the form after a delay. A form that is activated again in
 * time cancels that pending hide.
 */
#include "vehicle_race/VehicleController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/PlateformBehaviour.h"
#include "vehicle_race/VehicleMainController.h"

namespace {
constexpr const char* kHideInvoke = "HideForm";
}

// Names the animator flag held true while the form is in use. Null means the type has none, and
// callers then skip the flag.
const char* VehicleController::DrivingFlag(VehicleType type) {
    switch (type) {
        case VehicleType::Glider:
            return "isGliderFlying";
        case VehicleType::Boat:
            return "isBoatDriving";
        case VehicleType::ZombieTruck:
            return "isSpikesCarMoving";
        case VehicleType::Cycle:
            return "isCycling";
        case VehicleType::Quad:
            return "isMonsterTruckDriving";
        case VehicleType::car:
            return "isCarMoving";
        case VehicleType::SnowVan:
            return "isSleighMoving";
        case VehicleType::HoverBoard:
            return "isHoverBoardRiding";
        default:
            return nullptr;
    }
}

bool VehicleController::HasPlatform() const {
    return mainController && mainController->currplatform;
}

void VehicleController::RaceStart() {
    if (animator) animator->SetBool("isGameStarted", true);
}

void VehicleController::Activate() {
    const VehicleType own = data.vehicleType;
    data = GameDataManager::LookupVehicleData(own);
    // A type missing from the table gives an all-zero row; the form keeps its identity so the
    // racer can still find it.
    data.vehicleType = own;
    if (buildLook) {
        // Moved out and cleared before the call, so the look is built only once, even if the
        // callback leads back here.
        auto build = std::move(buildLook);
        buildLook = nullptr;
        build(*this);
    }
    // A quick switch back must not let the hide of the last transition out hide us again.
    CancelInvoke(kHideInvoke);
    // The stickman form is left out of the hiding branch, since it would otherwise hide itself.
    if (mainController) {
        if (data.stats.enableStickman)
            mainController->EnaBleStickman();
        else if (own != VehicleType::Stickman)
            mainController->HideStickMan();
    }
    if (animator) {
        // Covers a form that becomes active after the race has started.
        if (mainController && mainController->gameStarted) animator->SetBool("isGameStarted", true);
        if (const char* flag = DrivingFlag(own)) animator->SetBool(flag, true);
    }
    if (meshRenderer) meshRenderer->SetActive(true);
    // Extent along Z: a lying capsule counts its height, an upright one its diameter, so a radius
    // of 0.35 gives 0.7.
    length = data.stats.zAxis ? data.stats.height : 2.f * data.stats.colliderRadius;
    SetAnimation(Animation::TransitionIn);
}

void VehicleController::Disable() {
    for (engine::GameObject* g : skinEssentials)
        if (g) g->SetActive(false);
    SetAnimation(Animation::TransitionOut);
}

void VehicleController::OverRiddenUpdate() {
    // While the form is inactive or the racer has no platform, the last behaviour is kept.
    if (gameObject()->activeInHierarchy() && HasPlatform())
        currPlateFormBehaviour = mainController->currplatform->Behaviour;
}

void VehicleController::SetAnimation(Animation kind) {
    switch (kind) {
        case Animation::ClimbUp:
            if (type() == VehicleType::Stickman && animator) {
                animator->SetTrigger("Climb");
                animator->SetBool("isClimbingDone", false);
            }
            break;
        case Animation::ClimbComplete:
            if (type() == VehicleType::Stickman && animator) {
                // Withdraws a climb request the animator has not used yet, so that it cannot start
                // a climb after this one has ended.
                animator->ResetTrigger("Climb");
                animator->SetBool("isClimbingDone", true);
            }
            break;
        case Animation::TransitionIn:
            TransitionIn();
            break;
        case Animation::TransitionOut:
            TransitionOut();
            break;
    }
}

void VehicleController::TransitionIn() {
    for (engine::GameObject* g : skinEssentials)
        if (g) g->SetActive(true);
    if (animator) animator->SetFloat("NextVehicle", data.stats.AnimationTreeNumber);
}

void VehicleController::TransitionOut() {
    if (animator) {
        if (const char* flag = DrivingFlag(type())) animator->SetBool(flag, false);
        animator->SetTrigger("SwitchVehicle");
        animator->SetFloat("CurrentVehicle", data.stats.AnimationTreeNumber);
    }
    for (engine::GameObject* g : skinEssentials)
        if (g) g->SetActive(false);
    // The stickman stays active because it also serves as the rider. Other forms get 0.3 seconds
    // to play their way out, and Activate cancels the hide by this same name.
    if (type() != VehicleType::Stickman)
        Invoke(kHideInvoke, 0.3f, [this] { gameObject()->SetActive(false); });
}
