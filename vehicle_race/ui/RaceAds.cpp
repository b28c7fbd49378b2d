#include "vehicle_race/ui/RaceAds.h"

#if MORPHWAY_RACEUI_HAS_ADS
#include "monetization/ads/AdsManager.h"

namespace {
using Monetization::AdsManagement::AdsManager;
AdsManager* Live() {
    AdsManager* a = AdsManager::Instance;
    return a && !a->isDuplicate() ? a : nullptr;
}
}  // namespace
#endif

bool RaceAds::Available() {
#if MORPHWAY_RACEUI_HAS_ADS
    return Live() != nullptr;
#else
    return false;
#endif
}

void RaceAds::PlayRewardedAd(std::function<void(bool)> reward, const std::string& placement) {
#if MORPHWAY_RACEUI_HAS_ADS
    if (AdsManager* a = Live()) {
        a->PlayRewardedAd(std::move(reward), placement);
        return;
    }
#else
    (void)placement;
#endif
    if (reward) reward(false);
}

void RaceAds::PlayInterstitialAd(const std::string& placement) {
#if MORPHWAY_RACEUI_HAS_ADS
    if (AdsManager* a = Live()) a->PlayInterstitialAd(placement, false);
#else
    (void)placement;
#endif
}

void RaceAds::EndInterstitialGap() {
#if MORPHWAY_RACEUI_HAS_ADS
    if (AdsManager* a = Live()) {
        a->adGapTimer = -1.f;
        a->adsGapOver = true;
    }
#endif
}
