#include "vehicle_race/ui/RaceAds.h"

#include "boot/GameServices.h"
#include "monetization/ads/AdsManager.h"

using Monetization::AdsManagement::AdsManager;

bool RaceAds::Available() {
    return GameServices::HasAds();
}

void RaceAds::PlayRewardedAd(std::function<void(bool)> reward, const std::string& placement) {
    if (AdsManager* a = GameServices::LiveAds()) {
        a->PlayRewardedAd(std::move(reward), placement);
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
