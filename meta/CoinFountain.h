#pragma once
// What keeps a coin fountain going: its generator launches one coin every `every` seconds of
// game time, starting once the pool has been warmed up.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

class CoinsGenerator;

class CoinFountain : public engine::MonoBehaviour {
public:
    engine::Ref<CoinsGenerator> generator;
    float every = 2.f;

    int launched() const { return launched_; }

    void Update() override;

private:
    float clock_ = 0.f;
    int launched_ = 0;
};
