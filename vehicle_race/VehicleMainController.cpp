/*
 * Moves a racer along the course, matches its form to the platform it meets and swaps forms. Each
 * fixed step the rays may set a new platform, which selects the movement row, the target speed and
 * the flags; Update blends the real speed towards that target, and the next fixed step turns it
 * into a move. `forward` permits the move, while `ignoreForward` makes the downward ray's finds
 * count for nothing. OnChangeNewController must come before EnableNewController, since it stores
 * the form that the second call activates. Both blends run on shared clocks, `t` for speed and `r`
 * for tilt.
 */
#include "vehicle_race/VehicleMainController.h"

#include <string>

#include "boot/CameraController.h"
#include "boot/GameServices.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/SqueezeDriver.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle_race/BallHurdle.h"
#include "vehicle_race/CarPusher.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/PlateformBehaviour.h"
#include "vehicle_race/ShapeAnimationOutTrigger.h"
#include "vehicle_race/TutorialHandler.h"
#include "vehicle_race/VehicleController.h"

using engine::Quaternion;
using engine::RigidbodyConstraints;
using engine::Vector3;

namespace {

// Forms that a ball ahead does not stop; ForwardRay halts the others.
bool IgnoresBalls(VehicleType t) {
    return t == VehicleType::ZombieTruck || t == VehicleType::Tank || t == VehicleType::HoverBoard;
}

}  // namespace

VehicleController* VehicleMainController::FindForm(VehicleType type) const {
    for (VehicleController* c : controllerArr)
        if (c && c->data.vehicleType == type) return c;
    return nullptr;
}

bool VehicleMainController::IsPlayerInTutorial() const {
    return !Ai && GameManager::instance && GameManager::instance->tutorial;
}

void VehicleMainController::SetEngineSound(bool on) {
    if (Ai || !currcontroller || !currcontroller->audio) return;
    currcontroller->audio->SetEnabled(on);
}

void VehicleMainController::OnEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    EnableNewController();
    // Set after the call, because EnableNewController clears it. DownRay then takes no platform
    // until it is cleared again, which ForwardRay does for a stickman with nothing ahead.
    ignoreForward = true;
    forward = false;
}

// ---- switching --------------------------------------------------------------------------

void VehicleMainController::OnChangeNewController(VehicleType type) {
    // The test is against the active form, which stays the old one until phase 2. Of several
    // different requests made before then, the last one wins.
    if (currcontroller && currcontroller->data.vehicleType == type) return;
    newVehicleType = type;
    if (animationOutTrigger)
        animationOutTrigger->shape =
            currcontroller && currcontroller->data.vehicleType != VehicleType::Stickman
                ? currcontroller
                : nullptr;
    if (ball) ball->SetActive(true);
    if (!Ai) {
        GameServices::PlayVehicleChangeSound();
        SetEngineSound(false);
    }
    if (currcontroller) currcontroller->Disable();
    if (rb) {
        // Keeps the body from falling or turning between the phases. In phase 2
        // CheckUpdatedPlateform sets gravity and constraints again from the new form's row.
        rb->SetUseGravity(false);
        rb->SetConstraints(rb->constraints() | RigidbodyConstraints::FreezeRotation);
    }
    // The tilt at this moment is where Update starts when it levels the racer.
    angle = transform()->eulerAngles().x;
    r = 0.f;
}

void VehicleMainController::EnableNewController() {
    r = 0.f;
    VehicleController* next = FindForm(newVehicleType);
    // Without such a form the old one stays current, though phase 1 has already disabled it.
    if (!next) return;
    if (rb) rb->SetVelocity(Vector3::zero());
    // A switch (not the first form) pops the new form in; only where looks are built.
    if (currcontroller)
        if (auto* squash = GetComponent<engine::SqueezeDriver>()) squash->Pop();
    currcontroller = next;
    if (ball) ball->SetActive(false);
    next->Activate();
    const Vehicle& s = next->data.stats;
    if (rb && (newVehicleType == VehicleType::Tank || newVehicleType == VehicleType::Boat))
        rb->MovePosition(rb->position() + Vector3(0.f, 0.5f, 0.f));
    if (collider) {
        collider->SetCenter(s.colliderCenter);
        collider->SetRadius(s.colliderRadius);
        collider->SetHeight(s.height);
        collider->SetDirection(s.zAxis ? 2 : 1);
    }
    raycastForward = s.raycastForward;
    raycastbottom = s.raycastbottom;
    // Called directly because SetPlatform skips an unchanged platform, while the new form needs
    // its own row for the same ground. It must follow the change of currcontroller, whose rows it
    // searches.
    CheckUpdatedPlateform();
    if (!Ai) {
        if (CameraController* cam = CameraController::inst) {
            cam->newRotation = s.CamYRotation;
            cam->newLerpOfset = s.cameraOffset;
            cam->lerpOfsetT = 0.f;
            cam->angleLerpT = 0.f;
        }
        if (gameStarted) SetEngineSound(true);
    }
    next->gameObject()->SetActive(true);
    // Must come after CheckUpdatedPlateform, which sets the flag when the new form has no row
    // here; cleared, it lets DownRay look for a platform again.
    ignoreForward = false;
    // Restarts the speed blend. moveSpeed is carried over from the old form, so the new one begins
    // at the old pace.
    t = 0.f;
    if (gameStarted) changeSpeed = true;
    // Undoes BoatAtPusher, which leaves the body kinematic: switching form is what releases a held
    // boat.
    if (rb) rb->SetIsKinematic(false);
    stopMotion = false;
}

// ---- race start and stop -----------------------------------------------------------------

void VehicleMainController::GameStartStop(bool start) {
    gameStarted = start;
    if (!Ai) SetEngineSound(start);
}

void VehicleMainController::StopVehicle() {
    // The racer coasts to a halt: `forward` stays as it was, and RacerStep moves even when the
    // race is off, while the rays stop. At 0.05 per second t needs 18 s to reach 0.9, but each
    // frame takes its share of the speed still left, so at 60 frames a second about a fifth
    // remains after 1 s.
    newSpeed = 0.f;
    t = 0.f;
    speedChangeFactor = 0.05f;
    changeSpeed = true;
    GameStartStop(false);
}

// ---- platforms -----------------------------------------------------------------------------

void VehicleMainController::SetPlatform(PlateformBehaviour* platform) {
    // The rays report the same platform step after step; without this test each report would
    // restart the blend and schedule another tutorial check. A collider without the component
    // gives null, which is stored but leaves the last row and speed in force.
    if (platform == currplatform) return;
    currplatform = platform;
    CheckUpdatedPlateform();
}

void VehicleMainController::CheckUpdatedPlateform() {
    if (!currplatform || !currcontroller) return;
    // RaceStart waits for the first moment when both a form and a platform are known.
    if (!raceStartOnce) {
        raceStartOnce = true;
        currcontroller->RaceStart();
    }
    newOppositeForce = currplatform->oppositeForce;
    stat = currcontroller->data.GetBehaviour(currplatform->Behaviour);
    // No bits means the lookup found no row: the form cannot travel here, so it stops under
    // gravity and DownRay is ignored.
    if (stat.behaviour != behaviour::None) {
        if (rb) {
            RigidbodyConstraints c = rb->constraints();
            // Such rows let the body tilt with the slope and hold it in its lane. The others
            // freeze rotation and have Update level out any tilt left over.
            if (stat.XRotation) {
                c = (c | RigidbodyConstraints::FreezePositionX) &
                    ~RigidbodyConstraints::FreezeRotationX;
            } else {
                changeRotation = true;
                c = c | RigidbodyConstraints::FreezeRotation;
            }
            rb->SetConstraints(c);
        }
        if (!Ai && winds) winds->SetActive(stat.winds);
        if (rb) rb->SetUseGravity(stat.isgravity);
        // Only the player gets the upgrade: with a row speed of 12 and a factor of 1.5, the player
        // aims for 13.5 and a computer racer for 12.
        newSpeed = stat.moveForwardSpeed + (Ai ? 0.f : currcontroller->data.stats.upgradeFactor);
        // t is not reset here. After a finished blend it is 0.9 or more, so the next frame closes
        // at least nine tenths of the gap at once; only a switch or a stop starts a slow blend.
        changeSpeed = true;
        if (newSpeed > 0.f) {
            forward = true;
        } else {
            forward = false;
            if (rb) rb->SetVelocity(Vector3::zero());
        }
    } else {
        ignoreForward = true;
        forward = false;
        if (rb) rb->SetUseGravity(true);
    }
    // CheckVehicle reads the form and platform when it runs, so a switch made within the half
    // second counts.
    if (IsPlayerInTutorial()) Invoke("CheckVehicle", 0.5f, [this] { CheckVehicle(); });
}

void VehicleMainController::CheckVehicle() {
    if (!currplatform || !currcontroller || !tutorialHandler) return;
    const behaviour b = currplatform->Behaviour;
    if (ContainsAll(currcontroller->data.bestBehaviour, b)) {
        tutorialHandler->DisableTutorial();
        return;
    }
    // Lets ForwardRay give its boat-at-pusher hint again.
    tutorialOnce = false;
    // These are exact comparisons, not bit tests: a platform that joins Road with another bit does
    // not get the car hint.
    if (b == behaviour::Road)
        tutorialHandler->SetTutorial(VehicleType::Car);
    else if (b == behaviour::Float)
        tutorialHandler->SetTutorial(VehicleType::Boat);
    else if (b == behaviour::Stairs || b == behaviour::StoneClimbing)
        tutorialHandler->SetTutorial(VehicleType::Stickman);
    else if (b == behaviour::Fly)
        tutorialHandler->SetTutorial(VehicleType::Airplane);
}

void VehicleMainController::CarPusherInvoked(CarPusher* pusher) {
    if (!pusher || !currcontroller || !rb) return;
    if (!pusher->Pushes(currcontroller->data.vehicleType)) return;
    const float dt = engine::Time::fixedDeltaTime();
    const Vector3 v = rb->velocity();
    // Replaces the velocity instead of adding to it, and clears any sideways motion. With a 0.02 s
    // step the factor is 0.36: from rest the first call gives y 1.44 and z 2.16, and repeated
    // calls settle near 2.25 and 3.375 instead of growing without end.
    rb->SetVelocity(Vector3(0.f, (v.y + 4.f) * 18.f * dt, (v.z + 6.f) * 18.f * dt));
    ignoreForward = false;
}

void VehicleMainController::BoatAtPusher() {
    if (!rb) return;
    // The rays can call this on each step while the boat faces or touches the pusher, so the
    // velocity is cleared only while the body is not yet kinematic.
    if (!rb->isKinematic()) rb->SetVelocity(Vector3::zero());
    rb->SetIsKinematic(true);
    // Needed besides the kinematic switch, since RacerStep's MovePosition would still carry a
    // kinematic body along.
    forward = false;
    changeRotation = false;
}

// ---- the stickman rider -------------------------------------------------------------------

void VehicleMainController::EnaBleStickman() {
    if (controllerArr.empty() || !controllerArr[0]) return;
    VehicleController* s = controllerArr[0];
    if (s->meshRenderer) s->meshRenderer->SetActive(true);
    s->gameObject()->SetActive(true);
}

void VehicleMainController::HideStickMan() {
    if (controllerArr.empty() || !controllerArr[0]) return;
    controllerArr[0]->gameObject()->SetActive(false);
}

// ---- per frame ------------------------------------------------------------------------------

void VehicleMainController::Update() {
    const float dt = engine::Time::deltaTime();
    if (changeSpeed) {
        t += speedChangeFactor * dt;
        // k is a share of the gap still left, not of the first gap, so the blend ends far sooner
        // than t suggests: at factor 1 and 60 frames a second, less than a thousandth remains
        // after half a second. oppositeForce blends along, so their quotient in RacerStep does not
        // jump.
        const float k = engine::Mathf::Clamp01(t);
        moveSpeed = moveSpeed + (newSpeed - moveSpeed) * k;
        oppositeForce = oppositeForce + (newOppositeForce - oppositeForce) * k;
        if (t >= 0.9f) changeSpeed = false;
    }
    if (changeRotation) {
        // At factor 1 the levelling ends after 0.45 s. The angle shrinks by r on each frame, and
        // yaw and roll are set to 0 as well.
        r += 2.f * speedChangeFactor * dt;
        angle = angle * engine::Mathf::Clamp01(r);
        const Quaternion q = Quaternion::Euler(angle, 0.f, 0.f);
        if (rb)
            rb->SetRotation(q);
        else
            transform()->SetRotation(q);
        if (r >= 0.9f) changeRotation = false;
    }
    if (currcontroller && stat.XRotation) {
        const Vector3 e = transform()->eulerAngles();
        float x = e.x;
        bool clamp = false;
        // Euler angles run from 0 to 360, so 270 to 320 stands for -90 to -40. The tilt is held
        // between -40 and 48 degrees: 300 (that is -60) becomes 320, and 60 becomes 48.
        if (x > 270.f && x < 320.f) {
            x = 320.f;
            clamp = true;
        } else if (x > 48.f && x <= 90.f) {
            x = 48.f;
            clamp = true;
        }
        if (clamp) {
            const Quaternion q = Quaternion::Euler(x, e.y, e.z);
            if (rb)
                rb->SetRotation(q);
            else
                transform()->SetRotation(q);
        }
    }
    // Guards the division below: a course without length reports no progress.
    if (startPosition.z != endPos.z) {
        const float p = engine::Mathf::Clamp01((transform()->position().z - startPosition.z) /
                                               (endPos.z - startPosition.z));
        distanceConvered = p;
        if (p >= 0.5f && !eventOnce && !Ai) {
            eventOnce = true;
            // curLevel counts from 0, so level index 4 is sent as "HalfDistanceCovered 5".
            const int level = LEVELMANAGER::Instance ? LEVELMANAGER::Instance->curLevel + 1 : 1;
            GameServices::TrackEvent(std::string(kHalfDistanceEvent) + std::to_string(level));
        }
    } else {
        distanceConvered = 0.f;
    }
}

// ---- per fixed step ---------------------------------------------------------------------------

void VehicleMainController::FixedUpdate() {
    RacerStep();
    if (currcontroller) currcontroller->OverRiddenUpdate();
}

void VehicleMainController::RacerStep() {
    if (gameStarted && currcontroller) {
        // The rays come before the move, so a stop they order holds in this same step. The forward
        // ray goes first because it may set ignoreForward, which DownRay obeys.
        ForwardRay();
        DownRay();
    }
    if (!stopMotion && forward && rb) {
        // Resistance divides the speed and so must not be 0: speed 10 against 2 gives 0.1 units in
        // a 0.02 s step.
        const float dz = moveSpeed / oppositeForce * engine::Time::fixedDeltaTime();
        rb->MovePosition(rb->position() + Vector3(0.f, 0.f, dz));
    }
}

void VehicleMainController::ForwardRay() {
    const VehicleType type = currcontroller->data.vehicleType;
    const Vector3 origin = transform()->position() + currcontroller->data.stats.forwardRaycastOfset;
    if (engine::Physics::Raycast(origin, transform()->forward(), hitForwrd, raycastForward,
                                 travelLayers)) {
        engine::Collider* c = hitForwrd.collider.get();
        if (!c) return;
        if (c->CompareTag("CarPusher")) {
            CarPusher* pusher = c->GetComponent<CarPusher>();
            if (pusher && type != VehicleType::Boat) {
                CarPusherInvoked(pusher);
            } else if (type == VehicleType::Boat) {
                BoatAtPusher();
                if (IsPlayerInTutorial() && !tutorialOnce) {
                    tutorialOnce = true;
                    if (tutorialHandler) tutorialHandler->SetTutorial(VehicleType::Car);
                }
            }
        } else if (c->CompareTag("StairSlope") || c->CompareTag("ClimbUp")) {
            // Keeps DownRay from putting the racer back on the ground platform while it faces the
            // slope or wall.
            ignoreForward = true;
            SetPlatform(c->GetComponent<PlateformBehaviour>());
            // Must follow SetPlatform, which turns `forward` on when the row has a speed.
            if (c->CompareTag("ClimbUp")) forward = false;
        } else if (c->CompareTag("Ball") && !IgnoresBalls(type)) {
            ignoreForward = true;
            forward = false;
            if (rb) rb->SetVelocity(Vector3::zero());
            if (IsPlayerInTutorial()) {
                BallHurdle* b = c->GetComponent<BallHurdle>();
                if (b && b->canpass == VehicleType::ZombieTruck) {
                    engine::Debug::Log("Calling");
                    if (tutorialHandler) tutorialHandler->SetTutorial(VehicleType::ZombieTruck);
                }
            }
        } else if (c->CompareTag("StickManPusher") && stat.behaviour == behaviour::StoneClimbing) {
            // Ends a climb: forward motion, off since the ClimbUp hit, returns with an extra push
            // of twice the speed and no resistance. At speed 5 and a 0.02 s step that is 0.2
            // units.
            forward = true;
            ignoreForward = false;
            if (rb)
                rb->MovePosition(
                    rb->position() +
                    Vector3(0.f, 0.f, 2.f * moveSpeed * engine::Time::fixedDeltaTime()));
        }
        // A hit of any kind ends here, so an unlisted tag leaves the flags alone.
        return;
    }
    // With nothing ahead these forms move on by themselves. The others keep their flags, so a car
    // stopped by a ball does not start again just because the way is clear.
    if (type == VehicleType::Stickman) {
        ignoreForward = false;
        forward = true;
        currcontroller->SetAnimation(Animation::ClimbComplete);
    } else if (type == VehicleType::Airplane || type == VehicleType::HoverBoard) {
        ignoreForward = false;
        forward = true;
    }
}

void VehicleMainController::DownRay() {
    const Vector3 origin =
        currcontroller->transform()->position() + currcontroller->data.stats.raycastOfset;
    if (!engine::Physics::Raycast(origin, -transform()->up(), hitDown, raycastbottom, travelLayers))
        return;
    // Tested after the cast, so the downward ray is still cast while its finds are ignored.
    if (ignoreForward) return;
    engine::Collider* c = hitDown.collider.get();
    if (!c) return;
    if (c->CompareTag("Plateform")) SetPlatform(c->GetComponent<PlateformBehaviour>());
    if (c->CompareTag("CarPusher")) {
        if (CarPusher* pusher = c->GetComponent<CarPusher>()) {
            // On a floating platform the pusher does not push: it holds a boat and leaves other
            // forms alone.
            if (!currplatform || currplatform->Behaviour != behaviour::Float)
                CarPusherInvoked(pusher);
            else if (currcontroller->data.vehicleType == VehicleType::Boat)
                BoatAtPusher();
        }
    }
}
