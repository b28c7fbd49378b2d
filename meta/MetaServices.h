#pragma once
// The town's calls into services of other modules: the ads facade, the events tracker (through
// GameServices, so the event observer of tools and tests sees them too) and the scene's sound.
// Each call reaches the live instance when there is one and does nothing otherwise; a rewarded
// request without a facade is answered "not rewarded" at once, as when no ad is available.
#include <functional>
#include <string>

class MetaServices {
public:
    static bool HasAds();
    // A full-screen ad (or the consent form) is on the phone's screen.
    static bool FullScreenAdShowing();
    static void ShowBanner();
    static void HideMrec();
    static void PlayInterstitialAd(const std::string& placement);
    // `reward` receives true when the ad was watched (main thread, maybe much later).
    static void PlayRewardedAd(std::function<void(bool)> reward, const std::string& placement);
    // The facade's idle interstitial switch (adsSettings.PlayIdleInterstital), when it exists.
    static void SetPlayIdleInterstitial(bool on);

    static void TrackEvent(const std::string& name);

    static void PlayMetaBg();
    static void PlayCountingSound();
    static void StopCountingSound();
    static void PlayBuildingUnlocked();
    static void playRewardedBtnEnter();
    static void SkeetsGain();
};
