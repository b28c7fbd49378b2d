/*
 * Physics callbacks drive the fill: entering stops the walk animation and idle ads, each stay step
 * adds to the fill, and leaving empties it. A full enough bar requests the ad once, and a rewarded
 * answer grants the item and, for a building, stores the unlock that CheckBuilding reads after a
 * later enable.
 */
#include "meta/RewardBtn.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "meta/MetaServices.h"
#include "meta/Meta_PlayerController.h"
#include "meta/RewardOnVideo.h"

bool RewardBtn::IsBuldingUnlockedonAD() const {
    return engine::PlayerPrefs::GetInt(Key(), 0) == kUnlockedValue;
}

void RewardBtn::SetIsBuldingUnlockedonAD(bool on) {
    engine::PlayerPrefs::SetInt(Key(), on ? kUnlockedValue : 0);
}

void RewardBtn::ResetBar() {
    fill_ = 0.f;
    if (FillBar) FillBar->SetFillAmount(0.f);
}

void RewardBtn::Awake() {
    if (!Item) Item = GetComponent<RewardOnVideo>();
}

void RewardBtn::OnEnable() {
    _BtnAnim = GetComponent<engine::Animator>();
    if (IsBuilding) Invoke("CheckBuilding", kCheckDelay, [this] { CheckBuilding(); });
}

void RewardBtn::CheckBuilding() {
    // Past this check the grant is repeated from the saved value, without an ad, sound or event.
    if (!IsBuldingUnlockedonAD()) return;
    if (Item) Item->UpgradeViaVideo();
    if (Btn) Btn->SetActive(false);
}

void RewardBtn::OnTriggerEnter(engine::Collider* other) {
    Meta_PlayerController* walker = WalkerOf(other);
    if (!walker) return;
    isEnter = true;
    if (_BtnAnim) _BtnAnim->SetTrigger("Down");
    walker->StopAnim(true);
    MetaServices::playRewardedBtnEnter();
    MetaServices::SetPlayIdleInterstitial(false);
}

void RewardBtn::OnTriggerStay(engine::Collider* other) {
    if (WalkerOf(other)) StartWorking();
}

void RewardBtn::OnTriggerExit(engine::Collider* other) {
    if (!WalkerOf(other)) return;
    isEnter = false;
    if (_BtnAnim) _BtnAnim->SetTrigger("Up");
    ResetBar();
    MetaServices::SetPlayIdleInterstitial(true);
}

void RewardBtn::StartWorking() {
    // With `time` at 0.02 the 47th step gives 0.94 and the 48th 0.96, which passes the 0.95
    // threshold below; with the default of 1 the first step does.
    fill_ = std::min(1.f, fill_ + std::clamp(time, 0.f, 1.f));
    if (FillBar) FillBar->SetFillAmount(fill_);
    // `flag` is not cleared on exit, so stepping off and on again refills the bar but asks for no
    // second ad.
    if (!flag && fill_ >= 0.95f) {
        flag = true;
        GrantReward();
    }
}

void RewardBtn::GrantReward() {
    engine::Ref<RewardBtn> self(this);
    MetaServices::PlayRewardedAd(
        [self](bool rewarded) {
            // The pad may be gone by the time a late ad closes.
            if (self) self->OnAdResult(rewarded);
        },
        "BuyingitemonAd");
}

void RewardBtn::OnAdResult(bool rewarded) {
    if (!rewarded) return;
    if (Btn) Btn->SetActive(false);
    if (Item) Item->UpgradeViaVideo();
    MetaServices::PlayBuildingUnlocked();
    if (IsBuilding) {
        MetaServices::TrackEvent("Unlock" + Key());
        SetIsBuldingUnlockedonAD(true);
    }
}
