#pragma once
// A pad's sum of cash: the ATM (`IsAtm`) or a cash bag (`Cashkuji`); with both set both pay.
// The reward is stored the moment it is granted; the two-second count-up only shows it, so a
// scene change or a stopped tween cannot lose cash the player watched an ad for.
#include "engine/core/Object.h"
#include "meta/RewardOnVideo.h"

namespace engine {
class ParticleSystem;
}
class RewardBtn;

class CashOnReward : public RewardOnVideo {
public:
    engine::Ref<RewardBtn> RewardVideoBtn;
    int RewardAmount = 0;
    engine::Ref<engine::ParticleSystem> CashPool;
    bool IsAtm = false;
    bool Cashkuji = false;

    void UpgradeViaVideo() override;
    // A template leaves the pad and the burst unnamed: the pad on this object and the first
    // particle system under it.
    void Awake() override;

    static constexpr float kCountSeconds = 2.f;

private:
    void PayOut();
};
