/*
 * Drives a racer by polling its MainController each frame. Initialize builds two parallel lists,
 * the offered species and the behaviour each is best at, and Update does nothing until they exist.
 * Update then runs two independent timers, one for reacting to a change ahead and one for getting
 * a stuck racer moving. Both end in DecisionBasedSwitch, the second by asking for a decision
 * again.
 */
#include "dino_race/AI_Handler.h"

#include "dino_race/DataManager.h"
#include "dino_race/DinoController.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

void AI_Handler::Start() {
    _initialized = false;
    Invoke("Initialize", 0.5f, [this] { Initialize(); });
}

void AI_Handler::Initialize() {
    _needToSwitch = false;
    _availableDinoTypes.clear();
    _bestAvailableBehaviours.clear();
    if (LevelManager::Instance)
        _availableDinoTypes = LevelManager::Instance->CurrentLoadedLevelData().dinoTypes;
    for (DinoType t : _availableDinoTypes) {
        const bool haveData = DataManager::instance && DataManager::instance->dinoData;
        // One entry is pushed per species even without data, so index i means the same species in
        // both lists.
        _bestAvailableBehaviours.push_back(
            haveData ? DataManager::instance->dinoData->GetDinoData(t).bestForBehaviour
                     : Behaviours::None);
    }
    _lastDetectedBehaviours = Behaviours::None;
    _initialized = true;
}

void AI_Handler::Update() {
    if (!DinoController::CanRun || !_initialized || !mainController) return;
    const float dt = engine::Time::deltaTime();
    const Behaviours b = mainController->CurrentDetectedBehaviours();
    bool decide = false;
    if (b == _lastDetectedBehaviours) {
        // Counts down while the view ahead stays the same. A draw of 0.2 s with frames of 0.03 s
        // falls below zero on the seventh, at -0.01. Clearing _needToSwitch then limits each
        // change to one decision.
        _switchTimer -= dt;
        decide = _needToSwitch;
    } else {
        _lastDetectedBehaviours = b;
        _needToSwitch = true;
        // A fresh reaction time at every change (a range of 0..0 reacts in the same frame).
        _switchTimer = engine::Random::Range(randomSwitchingTime.x, randomSwitchingTime.y);
        decide = true;
    }
    if (decide && _switchTimer < 0.f) {
        _needToSwitch = false;
        DecisionBasedSwitch();
    }

    if (mainController->currentSpeed == 0.f && !mainController->crossedFinish) {
        if (!_safeTimerRunning) {
            _safeTimer = engine::Random::Range(_safeTime.x, _safeTime.y);
            _safeTimerRunning = true;
        }
        _safeTimer -= dt;
        if (_safeTimer <= 0.f) {
            _safeTimerRunning = false;
            if (engine::Rigidbody* rb = mainController->rb)
                rb->MovePosition(rb->position() + engine::Vector3::forward() * 0.5f);
            // The reaction timer keeps falling after a decision, so if it is already below zero
            // the new decision comes on the next frame with an unchanged view.
            _needToSwitch = true;
        }
    } else {
        // Any movement cancels the wait, so the next standstill draws a full new time.
        _safeTimerRunning = false;
    }
}

void AI_Handler::DecisionBasedSwitch() {
    if (!mainController) return;
    mainController->CurrentDetectedBehaviours();
    std::vector<size_t> candidates;
    for (size_t i = 0; i < _availableDinoTypes.size() && i < _bestAvailableBehaviours.size(); ++i)
        if (HasBit(_lastDetectedBehaviours, _bestAvailableBehaviours[i])) candidates.push_back(i);
    // With no suitable species the racer keeps its present form.
    if (candidates.empty()) return;
    const size_t pick = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
    mainController->SwitchToDino(_availableDinoTypes[pick]);
}
