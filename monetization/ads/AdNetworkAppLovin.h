#pragma once
// The adapter between the ads facade and the AppLovin MAX SDK: start-up with the SDK key of the
// settings, one banner and one MREC view, interstitial and rewarded ads, retries of banner and
// MREC loads, and the reports to analytics, revenue and the facade. MAX delivers its events on
// the main thread, so the handlers run directly in them.
#include <cstdint>
#include <string>
#include <vector>

#include "monetization/ads/AdNetworkBase.h"
#include "monetization/events/EventEnums.h"
#include "sdk/applovin/MaxSdk.h"
#include "sdk/common/Event.h"

namespace Monetization::AdsManagement {

struct AdsSetting;

class AdNetworkAppLovin : public AdNetworkBase {
public:
    void Initialize() override;
    bool HasInterstitial(bool doRequest) override;
    bool HasRewarded(bool doRequest) override;
    void ShowInterstitial(const std::string& Placement);
    void ShowRewardedAd(const std::string& Placement);
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void LoadBanner();
    void ShowMrec();
    void HideMrec();
    void DestroyMrec();
    void LoadMrec();
    void RepositionBanner();
    void RepositionMrec();

    bool BannerLoaded = false;
    bool MrecLoaded = false;

    bool bannerStatus() const { return _bannerStatus; }
    bool mrecStatus() const { return _mrecStatus; }
    const std::string& lastBannerLoadedNetwork() const { return _lastBannerLoadedNetwork; }
    const std::string& lastMrecLoadedNetwork() const { return _lastMrecLoadedNetwork; }

    // Where the custom MREC point goes (dp from the safe area's top left) for the screen now.
    static void CustomMrecPoint(float px, float py, float& x, float& y);

    // Preference "ApplovinInterAd": AppLovin interstitials shown on this install.
    static int InterCounter();
    static void InterCounter(int value);

    void OnDisable() override;
    void OnDestroy() override;

private:
    AdsSetting* Settings() const;
    void Track(::AdsImpressionStatusType status, AdType type, const std::string& network) const;
    void OnSdkInitialized();
    void InitializeBannerAds();
    void InitializeMRecAds();
    void InitializeRewardedAds();
    void InitializeInterstitialAds();
    void Unsubscribe();
    template <class E, class F>
    void Subscribe(E& event, F&& handler);

    std::string _interstitialID, _rewardedID, _bannerID, _mrecID;
    bool _bannerStatus = false;
    bool _mrecStatus = false;
    std::string _lastBannerLoadedNetwork, _lastMrecLoadedNetwork;
    sdk::EventToken _initToken = 0;
    std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace Monetization::AdsManagement
