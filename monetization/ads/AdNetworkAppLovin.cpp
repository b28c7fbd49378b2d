/*
 * Passes facade requests on to AppLovin MAX and turns MAX events into facade calls, analytics and
 * revenue reports. Initialize copies the ad unit ids and starts the SDK; its start event leads to
 * OnSdkInitialized, which sets up each format by subscribing handlers first and creating or
 * loading ads after. From then on load events set the loaded flags and network names, while
 * showing and hiding are guarded by _bannerStatus and _mrecStatus. Many handlers capture this, so
 * OnDestroy has to remove them before the object goes.
 */
#include "monetization/ads/AdNetworkAppLovin.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "monetization/ads/AdNetworkAdmob.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/ads/MainThreadCheck.h"
#include "monetization/ads/RevenueManager.h"
#include "monetization/events/EventsTracker.h"
#include "monetization/events/Qv_Extensions.h"

namespace Monetization::AdsManagement {
namespace {

using Status = ::AdsImpressionStatusType;
using sdk::applovin::MaxSdk;
using sdk::applovin::MaxSdkCallbacks;
using AdInfo = sdk::applovin::MaxSdkBase::AdInfo;
using ErrorInfo = sdk::applovin::MaxSdkBase::ErrorInfo;
using MaxReward = sdk::applovin::MaxSdkBase::Reward;

void Log(std::string_view text) {
    Qv_Extensions::LogDebug(text);
}
void Error(std::string_view text) {
    Qv_Extensions::LogError(text);
}

AdNetworkAdmob* Admob() {
    return AdsManager::Instance ? AdsManager::Instance->admob : nullptr;
}

}  // namespace

// Looked up at each use instead of cached; null without a facade, so callers have to check the
// result.
AdsSetting* AdNetworkAppLovin::Settings() const {
    return AdsManager::Instance ? AdsManager::Instance->adsSettings : nullptr;
}

// Reports are dropped, not queued, when RequireMainThread refuses the thread or no tracker exists;
// the ad flow goes on either way.
void AdNetworkAppLovin::Track(Status status, AdType type, const std::string& network) const {
    if (!RequireMainThread("AdNetworkAppLovin analytics")) return;
    if (auto* t = EventsTracking::EventsTracker::Instance)
        t->TrackAdImpressionStatus(status, type, 0, network, "");
}

int AdNetworkAppLovin::InterCounter() {
    return engine::PlayerPrefs::GetInt("ApplovinInterAd", 0);
}

void AdNetworkAppLovin::InterCounter(int value) {
    engine::PlayerPrefs::SetInt("ApplovinInterAd", value);
}

// Adds the handler and stores a matching remover, so that Unsubscribe can undo subscriptions to
// events of different types through one list. The remover holds the event by reference: pass only
// events that outlive this object.
template <class E, class F>
void AdNetworkAppLovin::Subscribe(E& event, F&& handler) {
    const sdk::EventToken token = event.Add(std::forward<F>(handler));
    _unsubscribe.push_back([&event, token] { event.Remove(token); });
}

// The list is cleared after the removers have run, so a second call does nothing. The start event
// is kept apart from it because OnDisable may drop it earlier; token 0 means no subscription.
void AdNetworkAppLovin::Unsubscribe() {
    for (auto& u : _unsubscribe) u();
    _unsubscribe.clear();
    if (_initToken) MaxSdkCallbacks::OnSdkInitializedEvent.Remove(_initToken);
    _initToken = 0;
}

// Gives up the start event only once the SDK has started. A disable during start-up keeps it, as
// OnSdkInitialized would otherwise not run and isInitialized would stay false.
void AdNetworkAppLovin::OnDisable() {
    if (isInitialized && _initToken) {
        MaxSdkCallbacks::OnSdkInitializedEvent.Remove(_initToken);
        _initToken = 0;
    }
}

void AdNetworkAppLovin::OnDestroy() {
    Unsubscribe();
}

// ---- start ---------------------------------------------------------------------------------

void AdNetworkAppLovin::Initialize() {
    const AdsSetting* s = Settings();
    if (!s) return;
    // MAX reads the test device ids at initialization, so they go in before InitializeSdk.
    if (s->testAds && !s->maxTestGoogleAdvIds.empty())
        MaxSdk::SetTestDeviceAdvertisingIdentifiers(s->maxTestGoogleAdvIds);
    _interstitialID = s->maxInterstitial;
    _rewardedID = s->maxRewarded;
    _bannerID = s->maxBanner;
    _mrecID = s->maxMrecId;
    // Subscribed before InitializeSdk so that the event cannot be missed. The token check keeps a
    // repeated Initialize from adding a second handler, which would set up the ad formats twice.
    if (!_initToken)
        _initToken = MaxSdkCallbacks::OnSdkInitializedEvent.Add(
            [this](const sdk::applovin::MaxSdkBase::SdkConfiguration&) { OnSdkInitialized(); });
    MaxSdk::SetSdkKey(s->maxSDKKey);
    MaxSdk::InitializeSdk();
    Log("Applovin: Initializing");
    // Reported by ShowBanner as the network if it runs before a load has named one.
    _lastBannerLoadedNetwork = "Undefined";
    _lastMrecLoadedNetwork = "Undefined";
}

void AdNetworkAppLovin::OnSdkInitialized() {
    RequireMainThread("AdNetworkAppLovin::OnSdkInitialized");
    // Set before the calls below, since InitializeBannerAds and InitializeMRecAds return early
    // while it is false.
    isInitialized = true;
    Log("Applovin: Initialized");
    const AdsSetting* s = Settings();
    if (!s) return;
    // With AdMob's collapsible banner in use, no MAX banner is created and no banner handler is
    // subscribed.
    if (!s->useAdmobCollapsableBanner) InitializeBannerAds();
    InitializeMRecAds();
    InitializeRewardedAds();
    if (!AdsManager::AdsRemoved) InitializeInterstitialAds();
    // Called last, so that a listener finds the formats already set up.
    if (AdsManager::OnApplovinInitSuccess) AdsManager::OnApplovinInitSuccess();
}

// ---- banner --------------------------------------------------------------------------------

void AdNetworkAppLovin::InitializeBannerAds() {
    if (!isInitialized) {
        Log("Applovin: Not Initialized in Banner Request");
        return;
    }
    using B = MaxSdkCallbacks::Banner;
    // Revenue arrives as an event of its own, apart from show and click. Each payment goes to two
    // reports, which name the ad type with different enums.
    Subscribe(B::OnAdRevenuePaidEvent, [](const std::string&, const AdInfo& info) {
        RevenueManager::ReportRevenue_Applovin(info, AdType::Banner);
        RevenueManager::ReportRevenue_Applovin_SE(info, SEAdType::Banner_Ads);
    });
    Subscribe(B::OnAdLoadedEvent, [this](const std::string&, const AdInfo& info) {
        _lastBannerLoadedNetwork = info.NetworkName;
        BannerLoaded = true;
        Track(Status::Load, AdType::Banner, info.NetworkName);
        // A loaded MAX banner takes over from AdMob's, which is destroyed before the facade gets
        // the chance to show the new one.
        if (AdNetworkAdmob* a = Admob()) a->DestroyBanner();
        const AdsSetting* s = Settings();
        // The facade is asked only when the settings name AppLovin as the banner network;
        // otherwise the load just updates the state here.
        if (s && s->bannerAdSdkType == AdSdkType::Applovin && AdsManager::Instance)
            AdsManager::Instance->CheckShowBannerOnLoad();
    });
    Subscribe(B::OnAdClickedEvent, [this](const std::string&, const AdInfo& info) {
        Track(Status::Click, AdType::Banner, info.NetworkName);
    });
    Subscribe(B::OnAdCollapsedEvent, [this](const std::string&, const AdInfo& info) {
        Track(Status::Close, AdType::Banner, info.NetworkName);
    });
    // Each failure schedules another try 1.25 seconds later; if that fails too, this handler runs
    // again, so the tries go on until a banner loads.
    Subscribe(B::OnAdLoadFailedEvent, [this](const std::string&, const ErrorInfo& error) {
        BannerLoaded = false;
        Invoke("LoadBanner", 1.25f, [this] { LoadBanner(); });
        engine::Debug::LogError("MAX Banner FAILED : " + error.ToString());
    });
    Log("Applovin: Initializing & Creating Banner");
    MaxSdk::CreateBanner(_bannerID, sdk::applovin::BannerPosition::BottomCenter);
    MaxSdk::LoadBanner(_bannerID);
    MaxSdk::SetBannerBackgroundColor(_bannerID, {0, 0, 0, 0});
}

void AdNetworkAppLovin::LoadBanner() {
    if (!_bannerID.empty()) MaxSdk::LoadBanner(_bannerID);
    Log("Applovin: Loading Banner");
}

// Needs the SDK started and the banner not yet shown. _bannerStatus records that showing was
// requested, not that a creative is on screen.
void AdNetworkAppLovin::ShowBanner() {
    Log("Applovin: Banner Called");
    if (!isInitialized) {
        Log("Applovin : Not initialized");
        return;
    }
    if (_bannerStatus) {
        Error("Banner is already visible, still trying to call Banner");
        return;
    }
    Log("Applovin: Showing Banner");
    _bannerStatus = true;
    AdsManager::BannerIsVisible = true;
    MaxSdk::ShowBanner(_bannerID);
    Track(Status::Show, AdType::Banner, _lastBannerLoadedNetwork);
}

// Keeps BannerLoaded, so the same view can be shown again without a new load. Hiding a banner that
// is not shown logs an error and changes nothing.
void AdNetworkAppLovin::HideBanner() {
    if (!_bannerStatus) {
        Error("Banner is not visible, still trying to Hide it");
        return;
    }
    _bannerStatus = false;
    AdsManager::BannerIsVisible = false;
    MaxSdk::HideBanner(_bannerID);
}

void AdNetworkAppLovin::DestroyBanner() {
    if (!_bannerStatus) {
        Error("Banner is not visible, still trying to Destroy it");
        return;
    }
    BannerLoaded = false;
    _bannerStatus = false;
    MaxSdk::DestroyBanner(_bannerID);
}

// The banner is created at the bottom centre; this applies the position from the settings, and
// only while a banner is loaded.
void AdNetworkAppLovin::RepositionBanner() {
    const AdsSetting* s = Settings();
    if (s && BannerLoaded) MaxSdk::UpdateBannerPosition(_bannerID, s->applovinBannerPos);
}

// ---- MREC ----------------------------------------------------------------------------------

void AdNetworkAppLovin::CustomMrecPoint(float px, float py, float& x, float& y) {
    // Density turns pixels into dp. With px 0.5, a width of 1080 pixels and density 3, x = 0.5 *
    // 1080 / 3 - 150 * 0.5 = 180 - 75 = 105.
    const float d = sdk::applovin::MaxSdkUtils::GetScreenDensity();
    const auto W = static_cast<float>(engine::Screen::width());
    const auto H = static_cast<float>(engine::Screen::height());
    const float S = engine::Screen::safeArea().height;
    x = px * W / d - 150.f * px;
    // Shift for the height outside the safe area: it adds -a at py 0, nothing at 0.5 and +a at 1,
    // and the clamp holds it in that range for points off the screen. When the safe area has the
    // full height, a is 0.
    const float a = d * (H - S) * 0.25f;
    y = py * H / d + std::clamp(py, 0.f, 1.f) * 2.f * a - a + 250.f * py;
}

void AdNetworkAppLovin::InitializeMRecAds() {
    if (!isInitialized) {
        Log("Applovin: Not Initialized in MREC Request");
        return;
    }
    using M = MaxSdkCallbacks::MRec;
    // The show report hangs on the expanded event; ShowMrec sends none. These reports name the
    // network of the last load, not the one in the event's AdInfo.
    Subscribe(M::OnAdExpandedEvent, [this](const std::string&, const AdInfo&) {
        Track(Status::Show, AdType::Mrec, _lastMrecLoadedNetwork);
    });
    Subscribe(M::OnAdClickedEvent, [this](const std::string&, const AdInfo&) {
        Track(Status::Click, AdType::Mrec, _lastMrecLoadedNetwork);
    });
    Subscribe(M::OnAdCollapsedEvent, [this](const std::string&, const AdInfo&) {
        Track(Status::Close, AdType::Mrec, _lastMrecLoadedNetwork);
    });
    Subscribe(M::OnAdRevenuePaidEvent, [](const std::string&, const AdInfo& info) {
        RevenueManager::ReportRevenue_Applovin(info, AdType::Mrec);
        RevenueManager::ReportRevenue_Applovin_SE(info, SEAdType::Mrec);
    });
    Subscribe(M::OnAdLoadFailedEvent, [this](const std::string&, const ErrorInfo& error) {
        MrecLoaded = false;
        Invoke("LoadMrec", 1.25f, [this] { LoadMrec(); });
        engine::Debug::LogError("MAX MREC FAILED : " + error.ToString());
    });
    Subscribe(M::OnAdLoadedEvent, [this](const std::string&, const AdInfo& info) {
        _lastMrecLoadedNetwork = info.NetworkName;
        MrecLoaded = true;
        if (AdNetworkAdmob* a = Admob()) a->DestroyMrec();
        Track(Status::Load, AdType::Mrec, info.NetworkName);
    });
    Log("Applovin: Initializing & Creating MRec");
    const AdsSetting* s = Settings();
    // The custom point is worked out once, from the screen size at creation. Without settings no
    // view is created.
    if (s && s->useCustomApplovinMrecPos) {
        float x = 0, y = 0;
        CustomMrecPoint(s->screenRectPointX, s->screenRectPointY, x, y);
        MaxSdk::CreateMRec(_mrecID, x, y);
    } else if (s) {
        MaxSdk::CreateMRec(_mrecID, s->applovinMrecPos);
    }
}

void AdNetworkAppLovin::LoadMrec() {
    if (_mrecID.empty()) return;
    MaxSdk::LoadMRec(_mrecID);
    Log("Applovin: Loading Mrec");
}

void AdNetworkAppLovin::ShowMrec() {
    engine::Debug::Log(std::string("ShowMREC: MREC STATUS: ") + (_mrecStatus ? "True" : "False"));
    if (_mrecStatus) return;
    _mrecStatus = true;
    AdsManager::MrecIsVisible = true;
    MaxSdk::ShowMRec(_mrecID);
}

void AdNetworkAppLovin::HideMrec() {
    engine::Debug::Log(std::string("MREC STATUS: ") + (_mrecStatus ? "True" : "False"));
    if (!_mrecStatus) {
        Error("Mrec is not visible, still trying to Hide it");
        return;
    }
    _mrecStatus = false;
    AdsManager::MrecIsVisible = false;
    MaxSdk::HideMRec(_mrecID);
}

void AdNetworkAppLovin::DestroyMrec() {
    if (!_mrecStatus) {
        Error("MREC is not visible, still trying to Destroy it");
        return;
    }
    _mrecStatus = false;
    MaxSdk::DestroyMRec(_mrecID);
    MrecLoaded = false;
}

void AdNetworkAppLovin::RepositionMrec() {
    const AdsSetting* s = Settings();
    if (s && MrecLoaded) MaxSdk::UpdateMRecPosition(_mrecID, s->applovinMrecPos);
}

// ---- interstitial --------------------------------------------------------------------------

void AdNetworkAppLovin::InitializeInterstitialAds() {
    using I = MaxSdkCallbacks::Interstitial;
    // A shown ad is used up, so the close requests the next one, after the facade has been told
    // and the close tracked.
    Subscribe(I::OnAdHiddenEvent, [this](const std::string&, const AdInfo& info) {
        if (AdsManager::Instance) AdsManager::Instance->InterstitialDismissed();
        Track(Status::Close, AdType::Interstitial, info.NetworkName);
        MaxSdk::LoadInterstitial(_interstitialID);
    });
    Subscribe(I::OnAdRevenuePaidEvent, [](const std::string&, const AdInfo& info) {
        RevenueManager::ReportRevenue_Applovin(info, AdType::Interstitial);
        RevenueManager::ReportRevenue_Applovin_SE(info, SEAdType::Interstitial_Ads);
    });
    Subscribe(I::OnAdDisplayedEvent, [this](const std::string&, const AdInfo& info) {
        Track(Status::Show, AdType::Interstitial, info.NetworkName);
    });
    Subscribe(I::OnAdClickedEvent, [this](const std::string&, const AdInfo& info) {
        Track(Status::Click, AdType::Interstitial, info.NetworkName);
    });
    Subscribe(I::OnAdLoadedEvent, [this](const std::string&, const AdInfo& info) {
        Track(Status::Load, AdType::Interstitial, info.NetworkName);
    });
    // A failed show reaches the facade through a call of its own, so it is not taken for a close.
    // A fresh ad is requested here too.
    Subscribe(I::OnAdDisplayFailedEvent,
              [this](const std::string&, const ErrorInfo& error, const AdInfo&) {
                  engine::Debug::LogError("MAX Interstitial FAILED TO SHOW : " + error.ToString());
                  if (AdsManager::Instance) AdsManager::Instance->InterstitialFailedToShow();
                  MaxSdk::LoadInterstitial(_interstitialID);
              });
    // No handler watches for failed loads: after one, HasInterstitial with doRequest starts the
    // next.
    MaxSdk::LoadInterstitial(_interstitialID);
}

bool AdNetworkAppLovin::HasInterstitial(bool doRequest) {
    if (!isInitialized) return false;
    const bool ready = MaxSdk::IsInterstitialReady(_interstitialID);
    if (!ready && doRequest) MaxSdk::LoadInterstitial(_interstitialID);
    return ready;
}

void AdNetworkAppLovin::ShowInterstitial(const std::string& Placement) {
    MaxSdk::ShowInterstitial(_interstitialID);
    auto* tracker = EventsTracking::EventsTracker::Instance;
    if (tracker) tracker->TrackEvent("AdmobInterPlace_" + Placement);
    // The stored count goes up with each call, tracker or not, and survives restarts. The first
    // two calls send only the placement event; with 2 stored, the next makes count 3 and also
    // sends AdmobInterShown3.
    const int count = InterCounter() + 1;
    InterCounter(count);
    if (count >= 3 && tracker) tracker->TrackEvent("AdmobInterShown" + std::to_string(count));
}

// ---- rewarded ------------------------------------------------------------------------------

void AdNetworkAppLovin::InitializeRewardedAds() {
    using R = MaxSdkCallbacks::Rewarded;
    // Reward and close are separate events, so one viewing can call the facade twice: with true
    // here and with false from the hidden event. False thus says only that the ad closed.
    Subscribe(R::OnAdReceivedRewardEvent, [](const std::string&, const MaxReward&, const AdInfo&) {
        if (AdsManager::Instance) AdsManager::Instance->OnRewardedAdDismissed(true);
    });
    Subscribe(R::OnAdRevenuePaidEvent, [](const std::string&, const AdInfo& info) {
        RevenueManager::ReportRevenue_Applovin(info, AdType::Rewarded);
        RevenueManager::ReportRevenue_Applovin_SE(info, SEAdType::Rewarded_Video_Ads);
    });
    Subscribe(R::OnAdClickedEvent, [this](const std::string&, const AdInfo& info) {
        Track(Status::Click, AdType::Rewarded, info.NetworkName);
    });
    Subscribe(R::OnAdHiddenEvent, [this](const std::string&, const AdInfo& info) {
        Track(Status::Close, AdType::Rewarded, info.NetworkName);
        MaxSdk::LoadRewardedAd(_rewardedID);
        if (AdsManager::Instance) AdsManager::Instance->OnRewardedAdDismissed(false);
    });
    Subscribe(R::OnAdDisplayedEvent, [this](const std::string&, const AdInfo& info) {
        Track(Status::Show, AdType::Rewarded, info.NetworkName);
    });
    Subscribe(R::OnAdLoadedEvent, [this](const std::string&, const AdInfo& info) {
        Track(Status::Load, AdType::Rewarded, info.NetworkName);
    });
    Subscribe(R::OnAdDisplayFailedEvent,
              [this](const std::string&, const ErrorInfo& error, const AdInfo&) {
                  engine::Debug::LogError("MAX Rewarded FAILED TO SHOW : " + error.ToString());
                  if (AdsManager::Instance) AdsManager::Instance->RewardedFailedToShow();
                  MaxSdk::LoadRewardedAd(_rewardedID);
              });
    // The first load; later ones follow a close, a failed show or HasRewarded with doRequest.
    MaxSdk::LoadRewardedAd(_rewardedID);
}

bool AdNetworkAppLovin::HasRewarded(bool doRequest) {
    if (!isInitialized) return false;
    const bool ready = MaxSdk::IsRewardedAdReady(_rewardedID);
    if (!ready && doRequest) MaxSdk::LoadRewardedAd(_rewardedID);
    return ready;
}

void AdNetworkAppLovin::ShowRewardedAd(const std::string& Placement) {
    if (!HasRewarded(true)) Error("Rewarded Ad is not available");
    MaxSdk::ShowRewardedAd(_rewardedID);
    if (auto* tracker = EventsTracking::EventsTracker::Instance)
        tracker->TrackEvent("MaxRewared" + Placement);
    Log("Applovin : Showing RewardedAd");
}

}  // namespace Monetization::AdsManagement
