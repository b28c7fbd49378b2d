#include "meta/MetaServices.h"

#include "boot/AudioManager.h"
#include "boot/GameServices.h"

#if MORPHWAY_META_HAS_ADS
#include "monetization/ads/AdsManager.h"

namespace {
using Monetization::AdsManagement::AdsManager;
AdsManager* Live() {
    AdsManager* a = AdsManager::Instance;
    return a && !a->isDuplicate() ? a : nullptr;
}
}  // namespace
#endif

bool MetaServices::HasAds() {
#if MORPHWAY_META_HAS_ADS
    return Live() != nullptr;
#else
    return false;
#endif
}

void MetaServices::ShowBanner() {
#if MORPHWAY_META_HAS_ADS
    if (AdsManager* a = Live()) a->ShowBanner();
#endif
}

void MetaServices::HideMrec() {
    GameServices::HideMrec();
}

void MetaServices::PlayInterstitialAd(const std::string& placement) {
    GameServices::PlayInterstitialAd(placement);
}

void MetaServices::PlayRewardedAd(std::function<void(bool)> reward, const std::string& placement) {
#if MORPHWAY_META_HAS_ADS
    if (AdsManager* a = Live()) {
        a->PlayRewardedAd(std::move(reward), placement);
        return;
    }
#else
    (void)placement;
#endif
    if (reward) reward(false);
}

void MetaServices::SetPlayIdleInterstitial(bool on) {
    GameServices::SetPlayIdleInterstitial(on);
}

void MetaServices::TrackEvent(const std::string& name) {
    GameServices::TrackEvent(name);
}

void MetaServices::PlayMetaBg() {
    if (AudioManager::instance) AudioManager::instance->PlayMetaBg();
}
void MetaServices::PlayCountingSound() {
    if (AudioManager::instance) AudioManager::instance->PlayCountingSound();
}
void MetaServices::StopCountingSound() {
    if (AudioManager::instance) AudioManager::instance->StopCountingSound();
}
void MetaServices::PlayBuildingUnlocked() {
    if (AudioManager::instance) AudioManager::instance->PlayBuildingUnlocked();
}
void MetaServices::playRewardedBtnEnter() {
    if (AudioManager::instance) AudioManager::instance->playRewardedBtnEnter();
}
void MetaServices::SkeetsGain() {
    if (AudioManager::instance) AudioManager::instance->SkeetsGain();
}
