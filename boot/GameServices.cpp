#include "boot/GameServices.h"

#include "engine/core/StaticReset.h"

#if MORPHWAY_BOOT_HAS_ADS
#include "monetization/ads/AdsManager.h"
#endif
#if MORPHWAY_BOOT_HAS_EVENTS
#include "monetization/events/EventsTracker.h"
#endif
#if __has_include("boot/AudioManager.h")
#include "boot/AudioManager.h"
#define MORPHWAY_BOOT_HAS_AUDIO_MANAGER 1
#endif

#if MORPHWAY_BOOT_HAS_ADS
namespace {
using Monetization::AdsManagement::AdsManager;
AdsManager* Ads() {
    AdsManager* a = AdsManager::Instance;
    return a && !a->isDuplicate() ? a : nullptr;
}
}  // namespace
#endif

bool GameServices::HasAds() {
#if MORPHWAY_BOOT_HAS_ADS
    return Ads() != nullptr;
#else
    return false;
#endif
}

void GameServices::SetInterstitialPacing(bool returningPlayer) {
#if MORPHWAY_BOOT_HAS_ADS
    AdsManager* a = Ads();
    if (!a || !a->adsSettings) return;
    if (returningPlayer) {
        a->adsSettings->interstitialGap = 10;
        a->adGapTimer = 10.f;
    } else {
        a->adsSettings->interstitialGap = 60;
    }
#else
    (void)returningPlayer;
#endif
}

void GameServices::ShowMrecAtTop() {
#if MORPHWAY_BOOT_HAS_ADS
    if (AdsManager* a = Ads()) {
        a->ShowMrec();
        a->RepositionMrec(sdk::admob::AdPosition::Top, sdk::applovin::AdViewPosition::TopCenter);
    }
#endif
}

void GameServices::HideMrec() {
#if MORPHWAY_BOOT_HAS_ADS
    if (AdsManager* a = Ads()) a->HideMrec();
#endif
}

void GameServices::ShowBannerAtBottom() {
#if MORPHWAY_BOOT_HAS_ADS
    if (AdsManager* a = Ads()) {
        a->ShowBanner();
        a->RepositionBanner(sdk::admob::AdPosition::Bottom,
                            sdk::applovin::BannerPosition::BottomCenter);
    }
#endif
}

void GameServices::SetPlayIdleInterstitial(bool on) {
#if MORPHWAY_BOOT_HAS_ADS
    if (AdsManager* a = Ads(); a && a->adsSettings) a->adsSettings->PlayIdleInterstital = on;
#else
    (void)on;
#endif
}

void GameServices::PlayInterstitialAd(const std::string& placement) {
#if MORPHWAY_BOOT_HAS_ADS
    if (AdsManager* a = Ads()) a->PlayInterstitialAd(placement, false);
#else
    (void)placement;
#endif
}

namespace {
std::function<void(const std::string&)> g_eventObserver;
engine::StaticReset::Entry g_reset{"GameServices", [] { g_eventObserver = nullptr; }};
}  // namespace

void GameServices::SetEventObserver(std::function<void(const std::string&)> observer) {
    g_eventObserver = std::move(observer);
}

void GameServices::TrackEvent(const std::string& name) {
    if (g_eventObserver) g_eventObserver(name);
#if MORPHWAY_BOOT_HAS_EVENTS
    if (auto* e = Monetization::EventsTracking::EventsTracker::Instance) e->TrackEvent(name);
#else
    (void)name;
#endif
}

void GameServices::TrackLevelStart(int stage) {
    if (g_eventObserver) g_eventObserver("levelStart " + std::to_string(stage));
#if MORPHWAY_BOOT_HAS_EVENTS
    if (auto* e = Monetization::EventsTracking::EventsTracker::Instance)
        e->TrackLevelProgressionStatus(sdk::gameanalytics::GAProgressionStatus::Start, stage,
                                       "none", "none", "main");
#else
    (void)stage;
#endif
}

void GameServices::TrackLevelComplete(int stage) {
    if (g_eventObserver) g_eventObserver("levelComplete " + std::to_string(stage));
#if MORPHWAY_BOOT_HAS_EVENTS
    if (auto* e = Monetization::EventsTracking::EventsTracker::Instance)
        e->TrackLevelProgressionStatus(sdk::gameanalytics::GAProgressionStatus::Complete, stage,
                                       "none", "none", "main");
#else
    (void)stage;
#endif
}

void GameServices::PlayVehicleChangeSound() {
#if MORPHWAY_BOOT_HAS_AUDIO_MANAGER
    if (AudioManager::instance) AudioManager::instance->PlayVehicleChangeSound();
#endif
}

void GameServices::PlayWinSound() {
#if MORPHWAY_BOOT_HAS_AUDIO_MANAGER
    if (AudioManager::instance) AudioManager::instance->PlayWinSound();
#endif
}

void GameServices::EnableHaptic() {
#if MORPHWAY_BOOT_HAS_AUDIO_MANAGER
    if (AudioManager::instance) AudioManager::instance->EnableHaptic();
#endif
}
