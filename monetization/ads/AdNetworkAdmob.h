#pragma once
// The adapter between the ads facade and the AdMob SDK (with its consent SDK): consent and
// start-up, banner (standard or collapsible), MREC, interstitial, rewarded and app-open ads,
// the waterfall over each kind's ad unit list, the bounded app-open retries, and the reports
// to analytics and revenue.
//
// AdMob calls back on its own thread. Each handler does at most a flag store there
// (BannerLoaded, MrecLoaded) and hands the rest of its work to the main thread with the SDK's
// main-thread executor; nothing else of the game is touched off the main thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "monetization/ads/AdNetworkBase.h"
#include "monetization/ads/AdmobImpressionData.h"
#include "monetization/events/EventEnums.h"
#include "sdk/common/Event.h"

namespace sdk::admob {
class BannerView;
class InterstitialAd;
class RewardedAd;
class AppOpenAd;
struct AdValue;
}  // namespace sdk::admob

namespace Monetization::AdsManagement {

struct AdsSetting;

class AdNetworkAdmob : public AdNetworkBase {
public:
    // The test device registered with the consent request when testAds is on.
    static constexpr const char* kConsentTestDeviceHash = "4F1C6D1E8B2A47C3B9E05D7A6C3F2B81";

    AdNetworkAdmob();
    ~AdNetworkAdmob() override;

    // ---- called by the facade ----
    void ShowConsentAndInitialize();
    void Initialize() override;
    bool HasInterstitial(bool doRequest) override;
    bool HasRewarded(bool doRequest) override;
    void ShowInterstitial(const std::string& placement);
    void ShowRewardedAd(const std::string& Placement);
    void ShowAppOpen();
    void ShowBanner();
    void RequestBanner();
    void HideBanner();
    void DestroyBanner();
    void RequestCollapibleBanner();
    void DestroyCollapibleBanner();
    void ShowMrec();
    void RequestMrec();
    void HideMrec();
    void DestroyMrec();
    void RepositionBanner();
    void RepositionMrec();

    // ---- state (read by the facade and tests) ----
    std::atomic<bool> BannerLoaded{false};  // also stored by SDK callbacks
    std::atomic<bool> MrecLoaded{false};
    uint8_t maxAppOpenLoadingTries = 10;
    uint8_t currentAppOpenLoadingTry = 0;

    int bannerIndex() const { return _bannerIndex; }
    int mrecIndex() const { return _mrecIndex; }
    int interIndex() const { return _interIndex; }
    int rewardIndex() const { return _rewardIndex; }
    int appOpenIndex() const { return _appOpenIndex; }
    bool bannerStatus() const { return _bannerStatus; }
    bool mrecStatus() const { return _mrecStatus; }
    bool loadingAppOpen() const { return _loadingAppOpen; }
    bool loadingInterstitial() const { return _interLoading; }
    bool loadingRewarded() const { return _rewardedLoading; }
    // The ad on screen, kept apart from the loaded one so that no load can release it.
    bool showingInterstitial() const { return _shownInterstitial != nullptr; }
    bool showingRewarded() const { return _shownRewarded != nullptr; }
    bool hasAppOpenAd() const { return _appOpenAd != nullptr; }
    sdk::admob::BannerView* bannerView() const { return _bannerView.get(); }
    sdk::admob::BannerView* collapsableBannerView() const { return _collapsableBannerView.get(); }
    sdk::admob::BannerView* mrecView() const { return _mrecView.get(); }

    // Preference "AdmobInterAd": AdMob interstitials shown on this install.
    static int InterCounter();
    static void InterCounter(int value);

    void OnDestroy() override;

private:
    struct ViewHandlers;
    using Self = std::shared_ptr<std::atomic<AdNetworkAdmob*>>;

    AdsSetting* Settings() const;
    // False, with the adapter's log line, until AdMob has started (consent given, online).
    bool StartedForRequests() const;
    std::string UnitFor(AdType type, const std::vector<std::string>& ids, int index) const;
    // Runs fn on the main thread later, if this adapter still exists then.
    void Main(std::function<void(AdNetworkAdmob&)> fn) const;
    // The same from an SDK thread, where only the shared cell may be touched.
    static void Hand(const Self& self, std::function<void(AdNetworkAdmob*)> fn);
    void Track(::AdsImpressionStatusType status, AdType type,
               const char* label = "Simple_Admob") const;

    void RequestInterstitial();
    void RequestRewardedAd();
    void RequestAppOpenAd();
    void LoadNextAppOpen();
    void DestroyAppOpen();
    void OnInitialized();
    void Waterfall(AdType type);
    void AttachBannerHandlers(bool collapsible);
    void AttachMrecHandlers();
    void ReleaseView(std::unique_ptr<sdk::admob::BannerView>& view,
                     std::vector<sdk::EventToken>& tokens);
    // Release the loaded (not shown) ad; the shown one goes only when it has closed or failed.
    void ReleaseInterstitial();
    void ReleaseRewarded();
    void ReleaseShownInterstitial();
    void ReleaseShownRewarded();
    // Whether `ad` is the one on screen: only its first close or failure counts.
    bool IsShownInterstitial(const std::weak_ptr<sdk::admob::InterstitialAd>& ad) const;
    bool IsShownRewarded(const std::weak_ptr<sdk::admob::RewardedAd>& ad) const;
    void ReleaseAppOpen();
    void Paid(const sdk::admob::AdValue& value, const AdmobImpressionData& data,
              SEAdType format) const;

    Self self_;

    std::unique_ptr<sdk::admob::BannerView> _bannerView;
    std::unique_ptr<sdk::admob::BannerView> _collapsableBannerView;
    std::unique_ptr<sdk::admob::BannerView> _mrecView;
    std::shared_ptr<sdk::admob::InterstitialAd> _interstitialAd;
    std::shared_ptr<sdk::admob::RewardedAd> _rewardedAd;
    std::shared_ptr<sdk::admob::AppOpenAd> _appOpenAd;
    std::shared_ptr<sdk::admob::InterstitialAd> _shownInterstitial;
    std::shared_ptr<sdk::admob::RewardedAd> _shownRewarded;
    std::vector<sdk::EventToken> _shownInterTokens, _shownRewardedTokens;
    bool _interLoading = false;     // at most one load per kind is in flight
    bool _rewardedLoading = false;
    uint64_t _rewardedShowSerial = 0;  // a reward counts only for the latest show
    std::vector<sdk::EventToken> _bannerTokens, _collapsableTokens, _mrecTokens, _interTokens,
        _rewardedTokens, _appOpenTokens;

    int _bannerIndex = 0, _mrecIndex = 0, _interIndex = 0, _rewardIndex = 0, _appOpenIndex = 0;
    bool _bannerStatus = false;
    bool _mrecStatus = false;
    bool _loadingAppOpen = false;
    bool _mIsShowingAppOpenAd = false;

    AdmobImpressionData _bannerImp, _mrecImp, _interImp, _rewardedImp, _appOpenImp;
};

}  // namespace Monetization::AdsManagement
