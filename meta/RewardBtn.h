#pragma once
// A pad that asks for a rewarded ad ("BuyingitemonAd") once its fill reaches 0.95 while the
// walker stands on it, and grants its Item when the ad pays. A building pad (`IsBuilding`)
// saves the grant as 10 under the parent's name and applies it again 0.51 s after it is
// enabled on later visits. A declined ad asks no more on this visit.
#include "engine/core/Object.h"
#include "meta/Stall.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine
class RewardOnVideo;

class RewardBtn : public Stall {
public:
    engine::Ref<engine::GameObject> Btn;
    engine::Ref<engine::Image> FillBar;
    engine::Ref<RewardOnVideo> Item;
    bool flag = false;
    float time = 1.f;  // fill added per physics step, clamped to [0, 1]
    engine::Ref<engine::Animator> _BtnAnim;
    bool isEnter = false;
    bool IsBuilding = false;

    bool IsBuldingUnlockedonAD() const;
    void SetIsBuldingUnlockedonAD(bool on);
    void ResetBar();
    float fill() const { return fill_; }
    void StartWorking();
    void GrantReward();

    // A template leaves `Item` unnamed: what this object grants.
    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    static constexpr int kUnlockedValue = 10;
    static constexpr float kCheckDelay = 0.51f;

private:
    void CheckBuilding();
    void OnAdResult(bool rewarded);
    float fill_ = 0.f;  // what FillBar shows (kept without one too)
};
