#pragma once
// The calls the loader and the race make into services that live in other modules (the ads
// facade, the events tracker, sound and vibration). Each call reaches the live instance when
// there is one and does nothing otherwise, so a scene runs in tests that never create them.
#include <functional>
#include <string>

namespace Monetization::AdsManagement {
class AdsManager;
}

class GameServices {
public:
    // ---- ads facade ----
    // The facade the loader made, or null: none yet, or only a second copy that is about to
    // destroy itself.
    static Monetization::AdsManagement::AdsManager* LiveAds();
    static bool HasAds();
    // Loader pacing: "Level" exists -> gap 10 and timer 10, else gap 60 (timer unchanged).
    static void SetInterstitialPacing(bool returningPlayer);
    static void ShowMrecAtTop();  // ShowMrec, then RepositionMrec(Top, TopCenter)
    static void HideMrec();
    static void ShowBannerAtBottom();  // ShowBanner, then RepositionBanner(Bottom, BottomCenter)
    static void SetPlayIdleInterstitial(bool on);
    static void PlayInterstitialAd(const std::string& placement);

    // ---- analytics ----
    static void TrackEvent(const std::string& name);
    // Sees every event name the game reports, with or without a tracker (the event log of
    // tools and tests). One observer; null removes it.
    static void SetEventObserver(std::function<void(const std::string&)> observer);
    // Level progression reports: stage = level index + 1, item "none", cost "none", "main".
    static void TrackLevelStart(int stage);
    static void TrackLevelComplete(int stage);

    // ---- sound and vibration ----
    static void PlayVehicleChangeSound();
    static void PlayWinSound();
    static void PlayBallBreak();
    static void EnableHaptic();
};
