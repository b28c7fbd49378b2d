#include "meta/CoinFountain.h"

#include "engine/core/Time.h"
#include "meta/CoinsGenerator.h"

void CoinFountain::Update() {
    if (!generator || every <= 0.f) return;
    clock_ += engine::Time::deltaTime();
    // The first coin after the warm-up, then one per period.
    const float first = CoinsGenerator::kWarmUpDelay + every;
    while (clock_ >= first) {
        clock_ -= every;
        generator->GenerateCoins();
        ++launched_;
    }
}
