/*
 * Runs one racer on several clocks. Initialize waits for the course, prepares the forms and
 * switches to the level's first one. At the end of each frame the probes record what lies ahead
 * and below, and a newly hit collider makes UpdateDinoControllerStats choose a new target speed.
 * OverridenFixedUpdate eases currentSpeed towards that target, then moves and turns the body.
 * SwitchToDino swaps forms under the isTransiting lock, and physics events are passed on to the
 * active form. The racer list is shared: Awake adds to it and OnDestroy removes.
 */
#include "dino_race/MainController.h"

#include <algorithm>
#include <cmath>

#include "boot/CameraController.h"
#include "dino_race/AI_Handler.h"
#include "dino_race/DinoController.h"
#include "dino_race/DinoRaceInterface.h"
#include "dino_race/LevelManager.h"
#include "dino_race/ObstacleBehaviour.h"
#include "dino_race/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"

using engine::ForceMode;
using engine::Physics;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Vector3;

namespace {
std::vector<MainController*> g_racers;
// Statics outlive scene objects, so the run gate and these two pointers need an explicit reset.
// The racer list is not included, as each racer takes itself out in OnDestroy.
engine::StaticReset::Entry g_reset{"DinoRace", [] {
                                       DinoController::CanRun = false;
                                       MainController::playerInstance = nullptr;
                                       DinoRaceInterface::current = nullptr;
                                   }};
}  // namespace

const std::vector<MainController*>& MainController::All() {
    return g_racers;
}

void MainController::OnDestroy() {
    g_racers.erase(std::remove(g_racers.begin(), g_racers.end(), this), g_racers.end());
    if (playerInstance == this) playerInstance = nullptr;
}

void MainController::Awake() {
    // Listed before it is initialized, so StartGameplay can see racers that are not ready and wait
    // for them.
    g_racers.push_back(this);
    rb = GetComponent<engine::Rigidbody>();
    isInitialized = false;
    _frontObExists = false;
    isTransiting = false;
    died = false;
    speedModifier = 1.f;
    _levelBasedSpeedModifier = 1.f;
    // The presence of an AI_Handler decides the player type; a value set earlier is overwritten.
    if (auto* ai = GetComponent<AI_Handler>()) {
        _aiHandler = ai;
        playerType = PlayerType::AI;
        ai->mainController = this;
    } else {
        playerType = PlayerType::Player;
    }
}

void MainController::Start() {
    Initialize();
    // May begin while Initialize is still waiting. Without a form the probes use a ray length of
    // 0, which counts as a miss.
    StartCoroutine([this]() { return EndOfFrameProbes(); });
}

void MainController::Initialize() {
    if (isInitialized) return;
    // The first form comes from the level data, so nothing can be set up until the course is
    // loaded; the method retries itself after 1 s.
    if (!LevelManager::Instance || !LevelManager::Instance->currentLevelLoaded) {
        Invoke("Initialize", 1.f, [this] { Initialize(); });
        return;
    }
    _dinoControllers = gameObject()->GetComponentsInChildren<DinoController>(true);
    // Each form is switched on for its own Initialize, then deactivated and hidden, so all start
    // out hidden and SwitchToDino shows just one.
    for (DinoController* d : _dinoControllers) {
        d->gameObject()->SetActive(true);
        d->mainController = this;
        d->Initialize();
        d->DeActivate();
        d->gameObject()->SetActive(false);
    }
    const LevelDataSO& level = LevelManager::Instance->CurrentLoadedLevelData();
    // A level that lists no types leaves the racer without a form. It still counts as initialized,
    // so it does not hold up StartGameplay.
    if (!level.dinoTypes.empty()) SwitchToDino(level.dinoTypes.front());
    isInitialized = true;
    if (playerType == PlayerType::Player) playerInstance = this;
    UpdatePlayerName();
}

DinoController* MainController::GetDinoController(DinoType type) const {
    for (DinoController* d : _dinoControllers)
        if (d->dinoType == type) return d;
    return nullptr;
}

DinoType MainController::currentDinoType() const {
    return currentActivatedDinoController ? currentActivatedDinoController->dinoType
                                          : DinoType::Struthiomimus;
}

void MainController::SwitchToDino(DinoType dinoType) {
    if (isTransiting || died) return;
    if (currentActivatedDinoController && currentActivatedDinoController->dinoType == dinoType)
        return;
    DinoController* next = GetDinoController(dinoType);
    // A racer without that form (broken scene) keeps the one it has.
    if (!next) return;
    if (conversionParticles) conversionParticles->Play();
    // Set only after all the refusals above. The lock is released by the timer in AnimateNewDino,
    // so taking it before an early return would block switching for good.
    isTransiting = true;
    if (currentActivatedDinoController) {
        currentActivatedDinoController->DeActivate();
        currentActivatedDinoController->gameObject()->SetActive(false);
    }
    currentActivatedDinoController = next;
    next->Activate();
    AnimateNewDino(popingUpTime);
    if (DinoController::CanRun) {
        // Looks further ahead than the usual end-of-frame probe: a form with a front ray of 4
        // units checks 10.
        DetectFrontPlatform(2.5f);
        DetectBottomPlatform();
    }
    if (playerType == PlayerType::Player) SoundManager::PlaySound(SoundType::ShiftingSound);
    // The probes refresh the stats only when they hit a different collider. On unchanged ground
    // the new form would otherwise keep the old form's speed.
    UpdateDinoControllerStats();
    // Drops velocity left over in the physics body. currentSpeed is kept, so the new form eases on
    // from the old one's pace.
    if (rb) rb->SetVelocity(Vector3::zero());
}

void MainController::AnimateNewDino(float popTime) {
    DinoController* form = currentActivatedDinoController;
    if (!form) return;
    form->gameObject()->SetActive(true);
    // The switch lock has its own 0.1 s timer and does not depend on popTime.
    Invoke("TransitionCompleted", 0.1f, [this] { TransitionCompleted(); });
    engine::Transform* t = form->transform();
    const Vector3 grown = t->localScale();
    t->SetLocalScale(Vector3::one() * 0.1f);
    if (_popUp) StopCoroutine(_popUp);
    // Grows back to the growth scale with an ease-out (back) curve.
    _popUp = StartCoroutine([t, grown, popTime]() -> engine::Coroutine {
        const Vector3 from = Vector3::one() * 0.1f;
        for (float e = 0.f; e < popTime;) {
            co_await engine::NextFrame{};
            e += engine::Time::deltaTime();
            const float x = std::clamp(e / std::max(popTime, 1e-4f), 0.f, 1.f);
            const float c1 = 1.70158f, c3 = c1 + 1.f;
            // k runs from 0 to 1 but passes 1 on the way: at half time it is about 1.09, so a form
            // growing to scale 1 stands near 1.08 before it settles. LerpUnclamped is needed to
            // let that overshoot through.
            const float k = 1.f + c3 * std::pow(x - 1.f, 3.f) + c1 * std::pow(x - 1.f, 2.f);
            t->SetLocalScale(Vector3::LerpUnclamped(from, grown, k));
        }
        // Lands on the exact scale, and does the whole job when popTime is 0 and the loop is
        // skipped.
        t->SetLocalScale(grown);
    });
}

void MainController::TransitionCompleted() {
    isTransiting = false;
}

void MainController::DetectFrontPlatform(float rayLengthMultiplier) {
    const DinoController* form = currentActivatedDinoController;
    const Vector3 origin =
        transform()->position() + (form ? form->dinoStats.frontRayOriginOffset : Vector3::zero());
    const float length = form ? form->dinoStats.frontRaycastDistance * rayLengthMultiplier : 0.f;
    RaycastHit hit;
    _frontObExists = length > 0.f && Physics::Raycast(origin, transform()->forward(), hit, length,
                                                      controllerDetectionLayer);
    if (!_frontObExists) {
        frontObstacleDist = 0.f;
        return;
    }
    frontObstacleDist = hit.distance;
    engine::Collider* c = hit.collider.get();
    // The component lookup and stats refresh are needed only for a new collider; the distance
    // above is updated on each hit.
    if (c == lastDetectedFrontCollider) return;
    lastDetectedFrontCollider = c;
    lastDetectedFrontObBehaviour = c ? c->GetComponent<ObstacleBehaviour>() : nullptr;
    UpdateDinoControllerStats();
}

void MainController::DetectBottomPlatform() {
    const DinoController* form = currentActivatedDinoController;
    // Raised by half a unit so the ray does not start at or below the surface the racer stands on.
    // The measured height includes this lift: on flat ground, a pivot 0.2 above it reads 0.7.
    const Vector3 origin = transform()->position() + Vector3::up() * 0.5f;
    const float length = form ? form->dinoStats.bottomRaycastDistance : 0.f;
    RaycastHit hit;
    _bottomObExists = length > 0.f && Physics::Raycast(origin, -transform()->up(), hit, length,
                                                       controllerDetectionLayer);
    if (!_bottomObExists) {
        heightFromBottomObstacle = 0.f;
        return;
    }
    heightFromBottomObstacle = hit.distance;
    engine::Collider* c = hit.collider.get();
    if (c == lastDetectedGroundCollider) return;
    lastDetectedGroundCollider = c;
    if (c) {
        engine::Transform* ct = c->transform();
        // Takes the ground's own axes, so on a slope OverridenFixedUpdate tilts the racer to match
        // it.
        _targetGroundRot = Quaternion::LookRotation(ct->forward(), ct->up());
    }
    lastDetectedGroundObBehaviour = c ? c->GetComponent<ObstacleBehaviour>() : nullptr;
    // While something is ahead, its behaviours take precedence, so new ground underneath would not
    // change the outcome.
    if (!_frontObExists) UpdateDinoControllerStats();
}

Behaviours MainController::CurrentDetectedBehaviours() {
    // The last hit colliders are on the course, which lives as long as the race.
    if (_bottomObExists && lastDetectedGroundObBehaviour)
        _lastDetectedBehaviours = lastDetectedGroundObBehaviour->behaviours;
    // Replaces the ground's set whole; the bits of the two are not merged.
    if (_frontObExists && lastDetectedFrontObBehaviour)
        _lastDetectedBehaviours = lastDetectedFrontObBehaviour->behaviours;
    return _lastDetectedBehaviours;
}

// Sets only the target speed and smoothness for the active species; currentSpeed follows in
// FollowStatsSpeed. A dead racer keeps its last values.
void MainController::UpdateDinoControllerStats() {
    if (died || !currentActivatedDinoController) return;
    const DinoControllerStats s =
        currentActivatedDinoController->dinoStats.ControllerStatsForBehaviours(
            CurrentDetectedBehaviours());
    _controllerStats.speed = s.speed * _levelBasedSpeedModifier;
    _controllerStats.accSmoothnessModifier = s.accSmoothnessModifier;
}

void MainController::FollowStatsSpeed(float dt) {
    const DinoController* form = currentActivatedDinoController;
    if (!form) return;
    // (1 - s) of the gap closes every 0.1 s: a smooth species reaches its speed slowly.
    const float s = std::clamp(form->dinoStats.accelerationSmoothness *
                                   std::max(_controllerStats.accSmoothnessModifier, 0.f),
                               0.01f, 0.99f);
    // The power makes the easing independent of step length. With s 0.5 and dt 0.02, k is about
    // 0.13, and five such steps close half the gap. The clamp above matters at the ends: s of 1
    // would give k 0, and the speed would never change.
    const float k = 1.f - std::pow(s, dt / 0.1f);
    currentSpeed += (_controllerStats.speed - currentSpeed) * k;
    if (std::fabs(currentSpeed) < 1e-3f) currentSpeed = 0.f;
}

void MainController::OverridenFixedUpdate() {
    DinoController* form = currentActivatedDinoController;
    if (!form || !rb) return;
    const float dt = engine::Time::deltaTime();
    const DinoStats& stats = form->dinoStats;
    rb->AddForce(Vector3::down() * stats.gravity, ForceMode::Acceleration);
    // A second pull along the racer's own down axis presses it against the slope, where world
    // gravity alone points partly downhill.
    if (HasBit(CurrentDetectedBehaviours(), Behaviours::UpwardSlope))
        rb->AddForce(-transform()->up() * stats.gravity, ForceMode::Acceleration);

    RaycastHit ground;
    // Starts dinoHeight above the position and reaches a quarter of it below: with dinoHeight 1,
    // ground down to 0.25 under the pivot counts.
    isGrounded =
        Physics::Raycast(transform()->position() + Vector3::up() * dinoHeight, Vector3::down(),
                         ground, dinoHeight * 1.25f, controllerDetectionLayer);

    FollowStatsSpeed(dt);
    // Applied to the stored speed after the easing, so a modifier of 0 halts the racer in this
    // very step and keeps it from building speed again.
    currentSpeed *= speedModifier;
    rb->MovePosition(rb->position() + transform()->forward() * (currentSpeed * dt));

    // Species with a rotationSpeed follow the ground's tilt; the others turn back to upright at a
    // fixed rate. With dt 0.02, a rotationSpeed of 5 gives t 0.1, and the fixed rate gives 0.2.
    const Quaternion target =
        stats.rotationSpeed != 0.f ? _targetGroundRot : Quaternion::identity();
    const float t = stats.rotationSpeed != 0.f ? stats.rotationSpeed * dt : dt * 10.f;
    rb->SetRotation(Quaternion::Slerp(rb->rotation(), target, t));
    // The turn is scripted; contact spin would only fight it.
    rb->SetAngularVelocity(Vector3::zero());

    if (_bottomObExists && stats.canJump && lastDetectedGroundObBehaviour)
        rb->AddForce(lastDetectedGroundObBehaviour->ExtraForcePush(*this),
                     lastDetectedGroundObBehaviour->forceMode);

    // Asked again on each physics step, until the racer is an Ankylosaurus or the detected
    // behaviours no longer include LandSlide.
    if (HasBit(CurrentDetectedBehaviours(), Behaviours::LandSlide) &&
        form->dinoType != DinoType::Ankylosaurus && playerType == PlayerType::AI && _aiHandler)
        _aiHandler->DecisionBasedSwitch();
}

void MainController::Update() {
    if (playerType != PlayerType::Player || !LevelManager::Instance) return;
    CameraController* c = LevelManager::Instance->cameraController;
    if (!c) return;
    const engine::Vector2 range = c->transitionSpeedMinMax;
    const float span = range.y - range.x;
    // Maps speed onto the camera's range: with a range of 5 to 15, speed 10 gives 0.5. An empty
    // range gives 0 instead of dividing by zero.
    const float target = span != 0.f ? std::max(currentSpeed - range.x, 0.f) / span : 0.f;
    const float v = c->speedLerpValue;
    // Closes 3% of the gap per frame, so the camera value trails sudden speed changes: from 0
    // towards 0.5, the first frame reaches 0.015.
    c->speedLerpValue = std::clamp(v + (target - v) * 0.03f, 0.f, 1.f);
}

engine::Coroutine MainController::EndOfFrameProbes() {
    for (;;) {
        co_await engine::WaitForEndOfFrame{};
        DetectFrontPlatform(1.f);
        DetectBottomPlatform();
        // Forward motion comes from MovePosition, so sideways and forward velocity picked up from
        // contacts is discarded. The vertical part stays, or falls and upward pushes would be cut
        // off each frame.
        if (rb) rb->SetVelocity(Vector3(0.f, rb->velocity().y, 0.f));
    }
}

void MainController::UpdatePlayerName() {
    if (playerNameText)
        playerNameText->text = playerType == PlayerType::Player ? "player" : "random";
}

// This and the three handlers below pass events to the active form only, so hidden forms do not
// react; before the first switch, events are dropped.
void MainController::OnTriggerEnter(engine::Collider* other) {
    if (currentActivatedDinoController) currentActivatedDinoController->OnTriggerEnterCustom(other);
}
void MainController::OnTriggerExit(engine::Collider* other) {
    if (currentActivatedDinoController) currentActivatedDinoController->OnTriggerExitCustom(other);
}
void MainController::OnCollisionEnter(const engine::Collision& collision) {
    if (currentActivatedDinoController)
        currentActivatedDinoController->OnCollisionEnterCustom(collision);
}
void MainController::OnCollisionExit(const engine::Collision& collision) {
    if (currentActivatedDinoController)
        currentActivatedDinoController->OnCollisionExitCustom(collision);
}
