/*
 * Drives a computer racer by choosing which form it should use and passing each choice to its
 * VehicleMainController. Update first counts the cool-down or, outside it, notices a new platform
 * and starts a random delay, after which ChangeBehaviour picks a form. It then casts a ray forward
 * and one down, and these can switch the form at once, even during a cool-down. SetVehicle has to
 * fill the list of forms beforehand, and its order decides which suitable form wins.
 */
#include "vehicle_race/AIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "vehicle_race/BallHurdle.h"
#include "vehicle_race/PlateformBehaviour.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"

void AIManager::Awake() {
    // vehicles is not cleared: the course build may have given the level's forms already.
    if (!names.empty())
        nameText =
            names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

// Needs `controller` set first; without it the form is not added and the racer will not consider
// it.
void AIManager::SetVehicle(VehicleType type) {
    if (!controller) return;
    for (VehicleController* c : controller->controllerArr)
        if (c && c->data.vehicleType == type) vehicles.push_back(c);
}

// With `fromZero` false the time already counted stays, so calling this frame after frame does not
// prolong the wait. With true each call starts the wait again.
void AIManager::StartCoolDown(float seconds, bool fromZero) {
    calculateChangeCoolDown = true;
    cooldownTimer = seconds;
    if (fromZero) coolDownTime = 0.f;
}

void AIManager::Switch(VehicleType type) {
    if (controller) controller->OnChangeNewController(type);
}

// Works on the platform stored when the delay began. When no form suits it, neither a switch nor a
// cool-down follows, and the racer keeps its form until something else triggers a change.
void AIManager::ChangeBehaviour() {
    if (!currplatform) return;
    for (VehicleController* v : vehicles) {
        if (v && ContainsAll(v->data.bestBehaviour, currplatform->Behaviour)) {
            Switch(v->data.vehicleType);
            StartCoolDown(2.f, false);
            return;
        }
    }
}

void AIManager::Update() {
    if (!controller) return;
    const float dt = engine::Time::deltaTime();
    // Platform changes are not looked at while this runs. One that happens meanwhile is not lost,
    // because the stored platform still differs once the cool-down is over.
    if (calculateChangeCoolDown) {
        coolDownTime += dt;
        if (coolDownTime > cooldownTimer) {
            calculateChangeCoolDown = false;
            coolDownTime = 0.f;
        }
    } else if (controller->currplatform != currplatform) {
        currplatform = controller->currplatform;
        // Another platform reached during the delay restarts it with a new random length, so the
        // racer reacts to the latest one.
        changeDelayTime = 0.f;
        changeDelayTimer = engine::Random::Range(minDelay, maxDelay);
        calculateChangeDelay = true;
    }
    // Not tied to the cool-down: a delay already running goes on and can switch the form while a
    // cool-down counts.
    if (calculateChangeDelay) {
        changeDelayTime += dt;
        if (changeDelayTime > changeDelayTimer) {
            calculateChangeDelay = false;
            changeDelayTime = 0.f;
            ChangeBehaviour();
        }
    }
    // Read after the delayed switch above, so the rays take their offsets and lengths from the
    // form in charge by then.
    VehicleController* form = controller->currcontroller;
    if (!form) return;
    const engine::Vector3 pos = transform()->position();
    if (engine::Physics::Raycast(pos + form->data.stats.forwardRaycastOfset, transform()->forward(),
                                 hitforward, form->data.stats.raycastForward, travelLayers)) {
        engine::Collider* c = hitforward.collider.get();
        if (c && c->CompareTag("Ball")) {
            if (auto* ball = c->GetComponent<BallHurdle>()) {
                // The ball names the form itself; the offered list is not consulted here.
                Switch(ball->canpass);
                // Counted from zero on each frame the ray meets the ball, so platform reactions
                // resume about 1.5 seconds after the ball was last seen ahead.
                StartCoolDown(1.5f, true);
            }
        } else if (c && c->CompareTag("CarPusher") && form->data.vehicleType == VehicleType::Boat) {
            VehicleController* pick = nullptr;
            for (VehicleController* v : vehicles)
                if (v && HasAny(v->data.bestBehaviour, behaviour::Road)) {
                    pick = v;
                    break;
                }
            if (!pick) {
                for (VehicleController* v : vehicles)
                    if (v && v->data.vehicleType == VehicleType::Stickman) {
                        pick = vehicles.front();
                        break;
                    }
            }
            if (pick) {
                Switch(pick->data.vehicleType);
                StartCoolDown(2.f, false);
            }
        }
    }
    if (engine::Physics::Raycast(pos + form->data.stats.raycastOfset, -transform()->up(), hitDown,
                                 form->data.stats.raycastbottom, travelLayers)) {
        engine::Collider* c = hitDown.collider.get();
        if (c && c->CompareTag("Glider")) {
            // The first offered form with the Glide bit wins. Without one the racer keeps its form
            // and no cool-down starts.
            for (VehicleController* v : vehicles)
                if (v && HasAny(v->data.bestBehaviour, behaviour::Glide)) {
                    Switch(v->data.vehicleType);
                    StartCoolDown(4.f, false);
                    break;
                }
        }
    }
}
