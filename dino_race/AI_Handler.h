#pragma once
// The computer player of one dino racer (on the racer's object, next to its MainController).
// Whenever the detected behaviours change it waits a reaction time drawn from
// randomSwitchingTime, then switches to a random offered species that is best at any of the
// behaviours ahead. A racer standing still (speed exactly 0) for a time drawn from _safeTime
// is nudged 0.5 units forward and decides again; racers past the finish are left alone.
#include <vector>

#include "dino_race/DinoEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class MainController;

class AI_Handler : public engine::MonoBehaviour {
public:
    MainController* mainController = nullptr;       // set by the racer when it is created
    engine::Vector2 randomSwitchingTime{0.f, 0.f};  // seconds
    engine::Vector2 _safeTime{3.f, 4.5f};           // seconds

    void Initialize();
    void DecisionBasedSwitch();

    bool initialized() const { return _initialized; }
    const std::vector<DinoType>& availableDinoTypes() const { return _availableDinoTypes; }

    void Start() override;
    void Update() override;

private:
    float _switchTimer = 0.f;
    std::vector<DinoType> _availableDinoTypes;
    std::vector<Behaviours> _bestAvailableBehaviours;
    Behaviours _lastDetectedBehaviours = Behaviours::None;
    bool _initialized = false;
    bool _needToSwitch = false;
    float _safeTimer = 0.f;
    bool _safeTimerRunning = false;
};
