/*
 * Drives one form of a racer from activation through running to death. Activate copies the species
 * record into dinoStats and pushes what depends on it (mass, constraints, speed modifier, height)
 * into the MainController; each fixed step then turns the behaviours that controller reports into
 * an animation or a jump. Initialize must come before Activate, because the collider height it
 * measures feeds dinoHeight. CanRun is shared by all forms, while isActivated belongs to one.
 */
#include "dino_race/DinoController.h"

#include <algorithm>

#include "dino_race/AnimationController.h"
#include "dino_race/DataManager.h"
#include "dino_race/DinoUpgrades.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using engine::RigidbodyConstraints;

void DinoController::Initialize() {
    if (auto* col = GetComponent<engine::Collider>()) colBoundsSizeY = col->bounds().size().y;
    isActivated = false;
    animationController = GetComponent<AnimationController>();
    CanRun = false;
}

void DinoController::Activate() {
    isActivated = true;
    if (DataManager::instance && DataManager::instance->dinoData)
        dinoStats = DataManager::instance->dinoData->GetDinoData(dinoType).dinoStats;
    SetAnimation(DinoAnimType::Idle);
    // Only the player's forms grow with the bought upgrades; computer racers run full grown.
    const bool player = mainController && mainController->playerType == PlayerType::Player;
    const int level = player                  ? DinoUpgrades::Level(dinoType)
                      : DataManager::instance ? DataManager::instance->maxDinoLevels
                                              : 10;
    if (mainController)
        mainController->_levelBasedSpeedModifier =
            player ? DinoUpgrades::SpeedModifier(dinoStats, level) : 1.f;
    if (animationController) {
        animationController->babyToAdultScale = dinoStats.babyToAdultScale;
        animationController->SetLevel(level);
    }
    // Read only after SetLevel, which may resize the model; both dinoHeight and the ray distance
    // below depend on this scale. A measured height of 2 at scale 0.5 gives a dinoHeight of 2 *
    // 0.5 * 0.5 = 0.5.
    const float scaleX = transform()->localScale().x;
    if (mainController) {
        mainController->dinoHeight = colBoundsSizeY * scaleX * 0.5f;
        if (engine::Rigidbody* rb = mainController->rb) {
            // GetDinoData returns mass 0 for a species without a row, so the floor of 1 keeps the
            // body's mass positive.
            rb->SetMass(static_cast<float>(std::max(dinoStats.mass, 1)));
            // 114: position X and every rotation; 98: rotation about X left free.
            const auto c = dinoStats.rotationSpeed == 0.f ? static_cast<RigidbodyConstraints>(114)
                                                          : static_cast<RigidbodyConstraints>(98);
            rb->SetConstraints(c);
        }
    }
    const engine::Vector2 s = dinoStats.babyToAdultScale;
    // Where the scale lies between baby and adult, from 0 to 1. With ends 0.5 and 1, a scale of
    // 0.75 gives 0.5, so the ray length falls halfway between its two ends. Equal ends would
    // divide by zero and take the baby length instead.
    const float a = s.x == s.y ? 0.f : std::clamp((scaleX - s.x) / (s.y - s.x), 0.f, 1.f);
    dinoStats.frontRaycastDistance =
        dinoStats.frontRayCastBabyToAdult.x +
        (dinoStats.frontRayCastBabyToAdult.y - dinoStats.frontRayCastBabyToAdult.x) * a;
}

void DinoController::DeActivate() {
    isActivated = false;
}

void DinoController::FixedUpdate() {
    if (!CanRun || !mainController) return;
    CustomFixedUpdate();
    mainController->OverridenFixedUpdate();
}

Behaviours DinoController::DetectedBehaviours() const {
    return mainController ? mainController->CurrentDetectedBehaviours() : Behaviours::None;
}

void DinoController::SetAnimation(DinoAnimType type) {
    if (!animationController) animationController = GetComponent<AnimationController>();
    if (animationController) animationController->SwitchDinoAnimation(type);
}

void DinoController::CustomFixedUpdate() {
    if (!isActivated || !mainController) return;
    const Behaviours b = DetectedBehaviours();
    // These are whole-value comparisons, not bit tests: Mud alone (64) matches below, but Mud with
    // Road (65) falls through to the general branch.
    if (b == Behaviours::LandSlide) {
        if (mainController->playerType == PlayerType::AI || dinoType == DinoType::Ankylosaurus)
            GeneralIdleRunWalkFlyJumpBehave();
        else
            Die();
    } else if (b == Behaviours::Mud) {
        SetAnimation(dinoType == DinoType::Lystrosaurus ? DinoAnimType::Roll : DinoAnimType::Walk);
    } else if (b == Behaviours::Water) {
        SetAnimation(DinoAnimType::Swim);
    } else {
        GeneralIdleRunWalkFlyJumpBehave();
    }
}

void DinoController::GeneralIdleRunWalkFlyJumpBehave() {
    const DinoAnimType moving = dinoType == DinoType::Elasmosaurus ? DinoAnimType::Walk
                                : dinoType == DinoType::Tupuxuara  ? DinoAnimType::Fly
                                                                   : DinoAnimType::Run;
    const Behaviours b = DetectedBehaviours();
    const float speed = mainController->currentSpeed;
    if (HasBit(b, Behaviours::Jump) && speed > 0.1f && dinoStats.canJump &&
        mainController->isGrounded) {
        SetAnimation(DinoAnimType::JumpForward);
        if (mainController->rb)
            mainController->rb->AddForce(dinoStats.jumpPush, engine::ForceMode::Impulse);
        // Returning here keeps the run animation from replacing JumpForward in the same step.
        return;
    }
    SetAnimation(speed > 0.1f ? moving : DinoAnimType::Idle);
}

void DinoController::Die() {
    if (!mainController || mainController->died) return;
    // Set before the timer starts, so a second call returns above and cannot queue another panel.
    mainController->died = true;
    SetAnimation(DinoAnimType::Death);
    Invoke("DisplayDeathUI", 1.5f, [this] { DisplayDeathUI(); });
}

void DinoController::DisplayDeathUI() {
    if (LevelManager::Instance) LevelManager::Instance->PlayerFailed();
}
