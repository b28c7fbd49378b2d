/*
 * Forwards the town's requests to the ads manager, GameServices and the audio manager. The ads and
 * audio instances are looked up again on each call and never kept, so one that appears or goes
 * away between calls is handled.
 */
#include "meta/MetaServices.h"

#include "boot/AudioManager.h"
#include "boot/GameServices.h"
#include "monetization/ads/AdsManager.h"
#include "sdk/sim/Phone.h"

namespace {
using Monetization::AdsManagement::AdsManager;
// A manager flagged as a duplicate counts as absent, so HasAds, ShowBanner and PlayRewardedAd
// agree on whether there is one.
AdsManager* Live() {
    AdsManager* a = AdsManager::Instance;
    return a && !a->isDuplicate() ? a : nullptr;
}
}  // namespace

bool MetaServices::HasAds() {
    return Live() != nullptr;
}

bool MetaServices::FullScreenAdShowing() {
    // Asks the phone's screen directly, so the answer does not depend on an ads manager being
    // present.
    return sdk::sim::PhoneScreen::FullScreenShowing();
}

void MetaServices::ShowBanner() {
    if (AdsManager* a = Live()) a->ShowBanner();
}

void MetaServices::HideMrec() {
    GameServices::HideMrec();
}

void MetaServices::PlayInterstitialAd(const std::string& placement) {
    GameServices::PlayInterstitialAd(placement);
}

void MetaServices::PlayRewardedAd(std::function<void(bool)> reward, const std::string& placement) {
    if (AdsManager* a = Live()) {
        a->PlayRewardedAd(std::move(reward), placement);
        return;
    }
    // The callback still gets its answer without a manager, so a caller waiting on it is not left
    // hanging; an empty one is skipped.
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
