#include "vehicle_race/ui/RaceAds.h"

#include "boot/GameServices.h"
#include "monetization/ads/AdsManager.h"

using Monetization::AdsManagement::AdsManager;

bool RaceAds::Available() {
    return GameServices::HasAds();
}

void RaceAds::PlayRewardedAd(std::function<void(bool)> reward, const std::string& placement) {
    if (AdsManager* a = GameServices::LiveAds()) {
        // The facade refuses a request while another is in progress (or being paid) and never
        // answers it; the control that asked hears "not rewarded" instead of waiting for good.
        const bool busy = static_cast<bool>(a->RewardCompleted);
        a->PlayRewardedAd(reward, placement);
        if (busy && reward) reward(false);
        return;
    }
    if (reward) reward(false);
}

void RaceAds::PlayInterstitialAd(const std::string& placement) {
    GameServices::PlayInterstitialAd(placement);
}

void RaceAds::EndInterstitialGap() {
    if (AdsManager* a = GameServices::LiveAds()) {
        a->adGapTimer = -1.f;
        a->adsGapOver = true;
    }
}
