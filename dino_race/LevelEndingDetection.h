#pragma once
// The finish volume: counts racers in the order they cross, each once, and reports the
// player's position (every racer before it, plus 1).
#include <vector>

#include "engine/core/Behaviour.h"

class MainController;

class LevelEndingDetection : public engine::MonoBehaviour {
public:
    int playersPassed() const { return _playersPassed; }
    const std::vector<MainController*>& passedDinos() const { return _passedDinos; }

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    int _playersPassed = 0;
    std::vector<MainController*> _passedDinos;
};
