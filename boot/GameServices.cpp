/*
 * Forwards calls from the loader and the race to the ads, event tracking and audio singletons,
 * looking each one up again on every call. Nothing is cached, so an instance that appears or goes
 * away between calls is handled. The only state kept here is the event observer, which is told of
 * events before the tracker and independently of it.
 */
#include "boot/GameServices.h"

#include "boot/AudioManager.h"
#include "engine/core/StaticReset.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/events/EventsTracker.h"

using Monetization::AdsManagement::AdsManager;

AdsManager* GameServices::LiveAds() {
    AdsManager* a = AdsManager::Instance;
    return a && !a->isDuplicate() ? a : nullptr;
}

bool GameServices::HasAds() {
    return LiveAds() != nullptr;
}

void GameServices::SetInterstitialPacing(bool returningPlayer) {
    AdsManager* a = LiveAds();
    // Without settings neither value is written, so the gap and the timer are never changed by
    // halves.
    if (!a || !a->adsSettings) return;
    if (returningPlayer) {
        a->adsSettings->interstitialGap = 10;
        a->adGapTimer = 10.f;
    } else {
        a->adsSettings->interstitialGap = 60;
    }
}

void GameServices::ShowMrecAtTop() {
    if (AdsManager* a = LiveAds()) {
        a->ShowMrec();
        // The reposition call takes one position for each ad network, AdMob and AppLovin, so both
        // must name the same place.
        a->RepositionMrec(sdk::admob::AdPosition::Top, sdk::applovin::AdViewPosition::TopCenter);
    }
}

void GameServices::HideMrec() {
    if (AdsManager* a = LiveAds()) a->HideMrec();
}

void GameServices::ShowBannerAtBottom() {
    if (AdsManager* a = LiveAds()) {
        a->ShowBanner();
        a->RepositionBanner(sdk::admob::AdPosition::Bottom,
                            sdk::applovin::BannerPosition::BottomCenter);
    }
}

void GameServices::SetPlayIdleInterstitial(bool on) {
    // The request is dropped, not remembered, when there is no live facade or it has no settings.
    if (AdsManager* a = LiveAds(); a && a->adsSettings) a->adsSettings->PlayIdleInterstital = on;
}

void GameServices::PlayInterstitialAd(const std::string& placement) {
    if (AdsManager* a = LiveAds()) a->PlayInterstitialAd(placement, false);
}

namespace {
std::function<void(const std::string&)> g_eventObserver;
// Drops the observer on reset, so a callback whose captures belong to a finished run is not called
// in the next one.
engine::StaticReset::Entry g_reset{"GameServices", [] { g_eventObserver = nullptr; }};
}  // namespace

void GameServices::SetEventObserver(std::function<void(const std::string&)> observer) {
    g_eventObserver = std::move(observer);
}

void GameServices::TrackEvent(const std::string& name) {
    // The check is needed because calling an empty std::function throws.
    if (g_eventObserver) g_eventObserver(name);
    if (auto* e = Monetization::EventsTracking::EventsTracker::Instance) e->TrackEvent(name);
}

void GameServices::TrackLevelStart(int stage) {
    // The stage is passed on unchanged, so the caller has already added 1: for level index 2 it
    // passes 3 and the observer sees "levelStart 3".
    if (g_eventObserver) g_eventObserver("levelStart " + std::to_string(stage));
    if (auto* e = Monetization::EventsTracking::EventsTracker::Instance)
        e->TrackLevelProgressionStatus(sdk::gameanalytics::GAProgressionStatus::Start, stage,
                                       "none", "none", "main");
}

void GameServices::TrackLevelComplete(int stage) {
    if (g_eventObserver) g_eventObserver("levelComplete " + std::to_string(stage));
    if (auto* e = Monetization::EventsTracking::EventsTracker::Instance)
        e->TrackLevelProgressionStatus(sdk::gameanalytics::GAProgressionStatus::Complete, stage,
                                       "none", "none", "main");
}

void GameServices::PlayVehicleChangeSound() {
    // Only the instance is checked here; the sound switch is applied inside AudioManager.
    if (AudioManager::instance) AudioManager::instance->PlayVehicleChangeSound();
}

void GameServices::PlayBallBreak() {
    if (AudioManager::instance) AudioManager::instance->PlayBallBreak();
}

void GameServices::PlayWinSound() {
    if (AudioManager::instance) AudioManager::instance->PlayWinSound();
}

// Goes through AudioManager, which holds the vibration switch, so a scene without one does not
// vibrate even if a HapticsManager exists.
void GameServices::EnableHaptic() {
    if (AudioManager::instance) AudioManager::instance->EnableHaptic();
}
