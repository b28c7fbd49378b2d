#pragma once
// The race interface's calls into the ads facade (GameServices::LiveAds). Without a live
// facade (a test that never visits the loader) a rewarded request is answered "not rewarded"
// at once and the other calls do nothing, as when no ad is available.
#include <functional>
#include <string>

class RaceAds {
public:
    static bool Available();
    // `reward` receives true when the ad was watched (main thread, maybe much later), and false
    // at once when the ad is refused, also because another rewarded ad is in progress.
    static void PlayRewardedAd(std::function<void(bool)> reward, const std::string& placement);
    static void PlayInterstitialAd(const std::string& placement);
    // The next interstitial is not held back by the gap (adGapTimer -1, adsGapOver).
    static void EndInterstitialGap();
};
