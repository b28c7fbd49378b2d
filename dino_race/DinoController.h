#pragma once
// One dinosaur form of a racer: a child object of the MainController with its own collider,
// model, animator and AnimationController. Activation loads the species' tuning from the
// DataManager, grows the model and sets up the racer's body; while shown and CanRun is set,
// every fixed step runs CustomFixedUpdate and then the racer's OverridenFixedUpdate.
#include "dino_race/DinoEnums.h"
#include "dino_race/DinoStats.h"
#include "engine/core/Behaviour.h"

class AnimationController;
class MainController;

class DinoController : public engine::MonoBehaviour {
public:
    // Every racer runs; set by LevelManager::StartGameplay, cleared by every form's Initialize.
    static inline bool CanRun = false;

    DinoType dinoType = DinoType::Struthiomimus;
    MainController* mainController = nullptr;
    AnimationController* animationController = nullptr;
    DinoStats dinoStats;
    bool isActivated = false;
    float colBoundsSizeY = 0.f;  // world height of the collider, measured at Initialize

    // Called by the racer once while the form is shown.
    void Initialize();
    virtual void Activate();
    virtual void DeActivate();
    virtual void CustomFixedUpdate();
    virtual void OnTriggerEnterCustom(engine::Collider* other) {}
    virtual void OnTriggerExitCustom(engine::Collider* other) {}
    virtual void OnCollisionEnterCustom(const engine::Collision& collision) {}
    virtual void OnCollisionExitCustom(const engine::Collision& collision) {}

    // Kills the racer: death animation now, the failed panel 1.5 s later; once only.
    void Die();
    void DisplayDeathUI();
    // The common movement animation and the jump rule.
    void GeneralIdleRunWalkFlyJumpBehave();

    void FixedUpdate() override;

protected:
    // The racer's current behaviours (read through the racer, which refreshes its record).
    Behaviours DetectedBehaviours() const;
    void SetAnimation(DinoAnimType type);
};
