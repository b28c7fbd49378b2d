#pragma once
// The single facade through which the game asks for ads. It owns the pacing rules (the gap
// between interstitials, the automatic and idle interstitials, the rewarded re-check), starts
// the analytics and ad SDKs in their order, chooses a network per request by priority with
// fallback, and applies the app-open rules on pause and resume.
//
// One instance lives for the whole run: created in the loader scene, it moves itself to the
// scene root and survives scene changes; a copy created later (each visit to the loader)
// destroys itself at once and does nothing else. Everything runs on the main thread; the
// adapters hand their SDK callbacks over before they call in here.
//
// Scene wiring: the two adapters sit on the facade's object (or its children) so that a copy's
// adapters go with it; `adsSettings` is the shared AdsSettingsAsset record; `eventsTracker`
// the tracker beside it.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventList.h"
#include "monetization/settings/AdsSetting.h"
#include "sdk/common/AdSdkEnums.h"

namespace Monetization::EventsTracking {
class EventsTracker;
}

namespace Monetization::AdsManagement {

class AdNetworkAdmob;
class AdNetworkAppLovin;

// Notification that a network has started (no arguments, no result).
using OnAdnetworkInit = std::function<void()>;

class AdsManager : public engine::MonoBehaviour {
public:
    // ---- authored references and settings ----
    AdNetworkAdmob* admob = nullptr;
    AdNetworkAppLovin* applovin = nullptr;
    AdsSetting* adsSettings = nullptr;
    EventsTracking::EventsTracker* eventsTracker = nullptr;
    float invokeGapBeforeAutoInterstitialPlay = 0.f;  // seconds
    bool playInterstitialAdAfterThisTime = false;
    engine::EventList<> beforeAutoInterstitialPlay;
    engine::EventList<> onInterstitialDismiss;
    engine::EventList<> onRewardedDismiss;

    // ---- run-time state ----
    float adGapTimer = 0.f;  // seconds left of the interstitial gap (scaled time)
    bool adsGapOver = false;
    bool idleAdTimerStatus = false;
    float IdleAdTimer = 0.f;  // seconds since the last touch
    float _recheckingTimer = 4.f;
    // Real time (Time::realtimeSinceStartup) at which the current rewarded ad was shown: the
    // application is paused while the ad is up, and that time must count.
    double _rewardedAdStartTime = 0;
    bool _mostFrequentRewardWatched = false;
    // Networks also report the reward after the close. A close without a reward therefore waits
    // this long (real time) for a late reward before the request is answered false.
    static constexpr double kLateRewardGraceSeconds = 1.0;
    // The rewarded ad shown for the request in progress has not been answered yet.
    bool _rewardedOpen = false;
    bool _rewardedClosed = false;      // its close has come (a second close is the same ad's)
    double _rewardGraceUntil = -1;     // real time the grace ends; -1: not waiting
    bool _canShowNextAppOpen = false;
    bool _showAppOpenOnLoad = false;
    std::function<void(bool)> RewardCompleted;  // the rewarded request in progress; empty when idle
    int32_t bannerShowCounter = 0;
    int32_t MrecShowCounter = 0;

    // ---- process statics ----
    static inline AdsManager* Instance = nullptr;
    static inline bool BlockInterstitials = false;
    static inline bool BlockBanner = false;
    static inline bool BannerIsVisible = false;
    static inline bool MrecIsVisible = false;
    static inline bool CanCheckAdButtonAdAvailability = true;
    static inline bool ShowingAppOpen = false;
    static inline bool AdsRemoved = false;
    static inline OnAdnetworkInit OnAdmobInitSuccess;
    static inline OnAdnetworkInit OnApplovinInitSuccess;

    // ---- operations ----
    void Initialize_AdNetworks();
    void ShowBanner();
    void HideBanner();
    void HideAndBlockBanner();
    void DestroyBanner();
    void ShowMrec();
    void HideMrec();
    void DestroyMrec();
    void RepositionBanner(sdk::admob::AdPosition newbannerPos,
                          sdk::applovin::BannerPosition MAxbanner);
    void RepositionMrec(sdk::admob::AdPosition newPos, sdk::applovin::AdViewPosition MAxMrec);
    void HideAllBanners(bool applyPreviousStatus = false, bool callFromAppOpen = false);
    void PlayInterstitialAd(const std::string& placement, bool IsADmob = false);
    static void PlayOnlyAdMobInter(const std::string& Placemet);
    void PlayRewardedAd(std::function<void(bool)> userReward, const std::string& Placement);
    void ShowAppOpen();
    void PauseAdButtonCheck(float pauseTime);
    void BlockNextAppOpen();
    void ResetAdTimer();
    int32_t AdsGapTime() const;
    void AdsGapTime(int32_t value);

    bool InterstitialAdAvailable();
    bool InterstitialAdAvailableIfNotDoRequest();
    bool RewardedAdAvailable();
    bool RewardedAdAvailableIfNotDoRequest();

    // ---- called by the adapters (main thread) ----
    void InterstitialDismissed();
    void OnRewardedAdDismissed(bool isCompleted);
    void AppOpenDismissed();
    void CheckFirstTimeAppOpen();
    void CheckShowBannerOnLoad();
    // An SDK reported that a full-screen ad it was asked to show did not open: the request
    // ends (a rewarded one calls back false) instead of staying in progress for the run.
    void InterstitialFailedToShow();
    void RewardedFailedToShow();
    void AppOpenFailedToShow();

    // Whether this copy is the live facade (a copy destroys itself in Awake).
    bool isDuplicate() const { return _duplicate; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    engine::Coroutine InitializeRoutine();
    void RestartGap();
    void AutomaticInterstitial();
    void IdleAdStep();
    void ApplovinMemoryGate();
    void EnableAdButtonAdAvailabilityCheck();
    void ReleaseAppOpenAgain();
    // Answers the rewarded request in progress with _mostFrequentRewardWatched, once.
    void FinishRewarded();
    bool Live(const char* what) const;

    bool _duplicate = false;
    bool _networksStarted = false;
};

}  // namespace Monetization::AdsManagement
