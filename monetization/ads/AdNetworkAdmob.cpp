/*
 * Loads, shows and reports AdMob ads for AdsManager. Consent leads to Initialize, and
 * OnInitialized sends the first requests. SDK callbacks pass their game work through Hand, which
 * runs it on the main thread and drops it once this object is gone. A failed load goes to
 * Waterfall or LoadNextAppOpen, which move on to the next unit id. Interstitial and rewarded ads
 * move from a loaded slot to a shown slot when presented, so the next one can load meanwhile.
 * Event tokens are stored in a fixed order per format, and the release code relies on it.
 */
#include "monetization/ads/AdNetworkAdmob.h"

#include <random>
#include <string>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/ads/MainThreadCheck.h"
#include "monetization/ads/RevenueManager.h"
#include "monetization/events/EventsTracker.h"
#include "monetization/events/Qv_Extensions.h"
#include "sdk/admob/BannerView.h"
#include "sdk/admob/FullScreenAd.h"
#include "sdk/admob/MobileAds.h"
#include "sdk/ump/ConsentInformation.h"

namespace Monetization::AdsManagement {
namespace {

using Status = ::AdsImpressionStatusType;
// Sent with the collapsible banner's events so reports can tell it from the plain banner.
constexpr const char* kCollapsLabel = "Collaps_Banner_Admob";

void Log(std::string_view text) {
    Qv_Extensions::LogDebug(text);
}

// A random GUID in its 36-character text form, as the collapsible request id.
std::string NewGuid() {
    // Seeded once and shared by all calls without a lock, so NewGuid has to stay on one thread.
    static std::mt19937_64 rng(std::random_device{}());
    const uint64_t a = rng(), b = rng();
    // Fills the text from the right, one hex digit per four bits, and keeps leading zeros:
    // hex(0x2f, 4) gives "002f".
    auto hex = [](uint64_t v, int digits) {
        static const char* d = "0123456789abcdef";
        std::string s(static_cast<size_t>(digits), '0');
        for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = d[v & 15];
        return s;
    };
    // Version 4, variant 1.
    const uint64_t hi = (a & 0xFFFFFFFFFFFF0FFFull) | 0x4000ull;
    const uint64_t lo = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    return hex(hi >> 32, 8) + "-" + hex((hi >> 16) & 0xFFFF, 4) + "-" + hex(hi & 0xFFFF, 4) + "-" +
           hex(lo >> 48, 4) + "-" + hex(lo & 0xFFFFFFFFFFFFull, 12);
}

}  // namespace

// Callbacks copy the shared_ptr, not the bare pointer, so the atomic outlives this object and
// tells them, by holding null, that it is gone.
AdNetworkAdmob::AdNetworkAdmob() : self_(std::make_shared<std::atomic<AdNetworkAdmob*>>(this)) {}

AdNetworkAdmob::~AdNetworkAdmob() {
    // Repeats the clearing in OnDestroy for an object that is destroyed without that call.
    self_->store(nullptr);
}

void AdNetworkAdmob::OnDestroy() {
    // Comes first, so work already queued, and any event raised by the releases below, finds null
    // and does nothing.
    self_->store(nullptr);
    ReleaseView(_bannerView, _bannerTokens);
    ReleaseView(_collapsableBannerView, _collapsableTokens);
    ReleaseView(_mrecView, _mrecTokens);
    ReleaseInterstitial();
    ReleaseRewarded();
    ReleaseShownInterstitial();
    ReleaseShownRewarded();
    ReleaseAppOpen();
}

// Null while there is no AdsManager or it has no settings; callers then skip the request.
AdsSetting* AdNetworkAdmob::Settings() const {
    return AdsManager::Instance ? AdsManager::Instance->adsSettings : nullptr;
}

// With test ads on, the list and the index are ignored. Otherwise an index outside the list gives
// an empty string, which every Request method takes as a reason not to load.
std::string AdNetworkAdmob::UnitFor(AdType type, const std::vector<std::string>& ids,
                                    int index) const {
    const AdsSetting* s = Settings();
    if (!s) return {};
    if (s->testAds) return Qv_Extensions::GetAdmobTestID(type);
    if (index < 0 || static_cast<size_t>(index) >= ids.size()) return {};
    return ids[static_cast<size_t>(index)];
}

// The pointer is read when the queued work runs, not when it is queued, so an object destroyed in
// between is noticed.
void AdNetworkAdmob::Hand(const Self& self, std::function<void(AdNetworkAdmob*)> fn) {
    sdk::admob::MobileAdsEventExecutor::ExecuteInUpdate([self, fn = std::move(fn)] {
        if (AdNetworkAdmob* a = self->load()) fn(a);
    });
}

// Hand for this object's own self_; fn gets a reference because Hand has already ruled out null.
void AdNetworkAdmob::Main(std::function<void(AdNetworkAdmob&)> fn) const {
    Hand(self_, [fn = std::move(fn)](AdNetworkAdmob* a) { fn(*a); });
}

void AdNetworkAdmob::Track(Status status, AdType type, const char* label) const {
    // Off the main thread the report is dropped, not queued, so SDK callbacks have to come through
    // Hand before they track anything.
    if (!RequireMainThread("AdNetworkAdmob analytics")) return;
    if (auto* t = EventsTracking::EventsTracker::Instance)
        t->TrackAdImpressionStatus(status, type, 0, label, "");
}

void AdNetworkAdmob::Paid(const sdk::admob::AdValue& value, const AdmobImpressionData& data,
                          SEAdType format) const {
    if (!RequireMainThread("AdNetworkAdmob revenue")) return;
    // One paid event is passed on in two forms; only the second carries the ad format.
    RevenueManager::ReportRevenue_Admob(value, data);
    RevenueManager::ReportRevenue_AdMob_SE(value, format, data);
}

int AdNetworkAdmob::InterCounter() {
    // The number of interstitials shown, kept in PlayerPrefs so that it goes on counting in later
    // runs.
    return engine::PlayerPrefs::GetInt("AdmobInterAd", 0);
}

void AdNetworkAdmob::InterCounter(int value) {
    engine::PlayerPrefs::SetInt("AdmobInterAd", value);
}

// ---- consent and start -------------------------------------------------------------------

void AdNetworkAdmob::ShowConsentAndInitialize() {
    // Without the consent message the SDK starts at once. Otherwise the consent info is updated, a
    // form is shown if required, and the start follows only if ads may be requested. An error at
    // either stage ends the chain with isInitialized still false.
    const AdsSetting* s = Settings();
    if (!s) return;
    if (!s->showConsentMsg) {
        Initialize();
        return;
    }
    sdk::ump::ConsentRequestParameters request;
    request.TagForUnderAgeOfConsent = s->tagForUnderAgeOfConsent;
    request.ConsentDebugSettings.DebugGeography = s->debugGeography;
    // UMP applies the debug geography on test devices, so the device's hash goes with the test
    // setting.
    if (s->testAds) request.ConsentDebugSettings.TestDeviceHashedIds = {kConsentTestDeviceHash};
    Self self = self_;
    sdk::ump::ConsentInformation::Update(request, [self](std::optional<sdk::ump::FormError> error) {
        // The answer can come long after the call, when the scene and this object may be gone.
        if (!self->load()) return;
        if (error) {
            engine::Debug::LogError(error->Message);
            return;
        }
        sdk::ump::ConsentForm::LoadAndShowConsentFormIfRequired(
            [self](std::optional<sdk::ump::FormError> formError) {
                AdNetworkAdmob* a = self->load();
                if (!a) return;
                if (formError) {
                    engine::Debug::LogError(formError->Message);
                    return;
                }
                // This callback also comes when no form was required, so the decision rests on
                // CanRequestAds and not on a form having been shown.
                if (sdk::ump::ConsentInformation::CanRequestAds()) a->Initialize();
                Log(std::string("Debug Consent=>") +
                    sdk::ump::ToString(sdk::ump::ConsentInformation::ConsentStatus()));
            });
    });
}

void AdNetworkAdmob::Initialize() {
    Log("Admob: Initializing");
    sdk::admob::MobileAds::SetRequestConfiguration(sdk::admob::RequestConfiguration{});
    Self self = self_;
    // The SDK completes on its own thread; the start-up work touches the game, so it is handed
    // to the main thread like every other callback.
    sdk::admob::MobileAds::Initialize([self](const sdk::admob::InitializationStatus&) {
        Hand(self, [](AdNetworkAdmob* a) { a->OnInitialized(); });
    });
}

void AdNetworkAdmob::OnInitialized() {
    RequireMainThread("AdNetworkAdmob::OnInitialized");
    // Must precede the requests below: the banner and MREC ones ask StartedForRequests, which
    // would refuse them.
    isInitialized = true;
    Log("Admob: Initialized");
    const AdsSetting* s = Settings();
    if (!s) return;
    RequestRewardedAd();
    if (s->useAdmobCollapsableBanner)
        RequestCollapibleBanner();
    else
        RequestBanner();
    // The rewarded ad and the banner are requested above whatever AdsRemoved says; these three
    // formats are left out once ads are removed.
    if (!AdsManager::AdsRemoved) {
        RequestInterstitial();
        RequestAppOpenAd();
        RequestMrec();
    }
    // Told last, when the first requests are already on their way.
    if (AdsManager::OnAdmobInitSuccess) AdsManager::OnAdmobInitSuccess();
}

// ---- waterfall -----------------------------------------------------------------------------

void AdNetworkAdmob::Waterfall(AdType type) {
    const AdsSetting* s = Settings();
    if (!s) return;
    // With three banner ids, a failure at index 0 requests 1 and a failure at 1 requests 2. A
    // failure at 2 makes the index 3, which is past the list, so the chain ends and the index
    // returns to 0.
    switch (type) {
        case AdType::Banner:
            ++_bannerIndex;
            if (static_cast<size_t>(_bannerIndex) < s->bannerIds.size()) {
                RequestBanner();
            } else {
                // Also sets the index back to 0, so the next request starts again from the first
                // id.
                DestroyBanner();
                _bannerStatus = false;
            }
            break;
        case AdType::Mrec:
            ++_mrecIndex;
            if (static_cast<size_t>(_mrecIndex) < s->mrecIds.size()) {
                RequestMrec();
            } else {
                DestroyMrec();
                _mrecStatus = false;
            }
            break;
        case AdType::Interstitial:
            // When the ids run out nothing is requested here; the next attempt comes from a later
            // request, such as HasInterstitial(true).
            ++_interIndex;
            if (static_cast<size_t>(_interIndex) < s->interstitialIds.size())
                RequestInterstitial();
            else
                _interIndex = 0;
            break;
        case AdType::Rewarded:
            ++_rewardIndex;
            if (static_cast<size_t>(_rewardIndex) < s->rewardedIds.size())
                RequestRewardedAd();
            else
                _rewardIndex = 0;
            break;
        default:
            break;
    }
}

// ---- views ---------------------------------------------------------------------------------

void AdNetworkAdmob::ReleaseView(std::unique_ptr<sdk::admob::BannerView>& view,
                                 std::vector<sdk::EventToken>& tokens) {
    if (!view) return;
    // Tokens come in the order the handlers were attached (see Attach*).
    auto& v = *view;
    // A token does not say which event it belongs to; its position in the list does, so a change
    // of order in an Attach method must be repeated here.
    for (size_t i = 0; i < tokens.size(); ++i) {
        switch (i) {
            case 0:
                v.OnBannerAdLoaded.Remove(tokens[i]);
                break;
            case 1:
                v.OnBannerAdLoadFailed.Remove(tokens[i]);
                break;
            case 2:
                v.OnAdFullScreenContentOpened.Remove(tokens[i]);
                break;
            case 3:
                v.OnAdFullScreenContentClosed.Remove(tokens[i]);
                break;
            case 4:
                v.OnAdPaid.Remove(tokens[i]);
                break;
            default:
                break;
        }
    }
    tokens.clear();
    // Destroyed only after its handlers are off, so a late event of the old view cannot change the
    // flags of the one that replaces it.
    v.Destroy();
    view.reset();
}

void AdNetworkAdmob::AttachBannerHandlers(bool collapsible) {
    auto& view = collapsible ? *_collapsableBannerView : *_bannerView;
    auto& tokens = collapsible ? _collapsableTokens : _bannerTokens;
    Self self = self_;
    // Positions count from 0 for every view, so nothing of an earlier one may be left in the list.
    tokens.clear();
    if (!collapsible) {
        tokens.push_back(view.OnBannerAdLoaded.Add([self] {
            // The flag is set inside the callback itself, while tracking and calls on the view
            // wait for the main thread.
            if (AdNetworkAdmob* a = self->load()) a->BannerLoaded = true;
            Hand(self, [](AdNetworkAdmob* a) {
                a->Track(Status::Load, AdType::Banner);
                Log("admob: Banner Ad Loaded");
                // A banner loads hidden until ShowBanner(); a refresh of one on screen stays.
                if (a->_bannerView && !a->_bannerStatus) a->_bannerView->Hide();
                // BannerLoaded is already true by now, which ShowBanner requires, so the facade
                // can show the banner from within this call.
                if (AdsManager::Instance) AdsManager::Instance->CheckShowBannerOnLoad();
            });
        }));
        tokens.push_back(view.OnBannerAdLoadFailed.Add([self](const sdk::admob::LoadAdError&) {
            if (AdNetworkAdmob* a = self->load()) a->BannerLoaded = false;
            Hand(self, [](AdNetworkAdmob* a) { a->Waterfall(AdType::Banner); });
        }));
    } else {
        tokens.push_back(view.OnBannerAdLoaded.Add([self] {
            if (AdNetworkAdmob* a = self->load()) a->BannerLoaded = true;
            Hand(self, [](AdNetworkAdmob* a) {
                a->Track(Status::Load, AdType::Banner, kCollapsLabel);
                Log("admob: CollapsBanner Ad Loaded");
                // RequestCollapibleBanner has already called Show on this view, so its loading is
                // also its appearance: the state turns visible and both Load and Show are
                // reported.
                a->_bannerStatus = true;
                AdsManager::BannerIsVisible = true;
                a->Track(Status::Show, AdType::Banner, kCollapsLabel);
            });
        }));
        tokens.push_back(view.OnBannerAdLoadFailed.Add([self](const sdk::admob::LoadAdError&) {
            if (AdNetworkAdmob* a = self->load()) a->BannerLoaded = false;
            Hand(self, [](AdNetworkAdmob* a) { a->RequestCollapibleBanner(); });
        }));
    }
    const char* label = collapsible ? kCollapsLabel : "Simple_Admob";
    // The three handlers from here on are common to both kinds of banner; they follow the loaded
    // and failed ones, which puts them at positions 2, 3 and 4 as ReleaseView expects.
    tokens.push_back(view.OnAdFullScreenContentOpened.Add([self, label] {
        Hand(self, [label](AdNetworkAdmob* a) { a->Track(Status::Click, AdType::Banner, label); });
    }));
    tokens.push_back(view.OnAdFullScreenContentClosed.Add([self, label] {
        // After this ShowBanner returns early until another load event sets the flag again.
        if (AdNetworkAdmob* a = self->load()) a->BannerLoaded = false;
        Hand(self, [label](AdNetworkAdmob* a) { a->Track(Status::Close, AdType::Banner, label); });
    }));
    tokens.push_back(view.OnAdPaid.Add([self](const sdk::admob::AdValue& value) {
        Hand(self,
             [value](AdNetworkAdmob* a) { a->Paid(value, a->_bannerImp, SEAdType::Banner_Ads); });
    }));
}

// The facade asks for AdMob banners and MRECs after a few misses of AppLovin's, also while
// AdMob is not started: before the consent is answered, after a consent failure, offline. No
// request may go out then.
bool AdNetworkAdmob::StartedForRequests() const {
    if (isInitialized) return true;
    Log("Admob: Not Initialized");
    return false;
}

void AdNetworkAdmob::RequestBanner() {
    Log("Admob: Creating Banner, index: " + std::to_string(_bannerIndex));
    if (!StartedForRequests()) return;
    const AdsSetting* s = Settings();
    const std::string unit = s ? UnitFor(AdType::Banner, s->bannerIds, _bannerIndex) : "";
    if (unit.empty()) return;
    const int width = s->admobBannerSize == BannerWidth::Half ? 320 : sdk::admob::AdSize::FullWidth;
    // Only the width is chosen here; the SDK works out the height from it and the current
    // orientation.
    const auto size =
        sdk::admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(width);
    // The old view has to go while its own tokens are still in the list, before
    // AttachBannerHandlers starts a new one.
    ReleaseView(_bannerView, _bannerTokens);
    // Both banner requests write this field, and the paid handler reads it when it runs, so it
    // describes the latest banner request.
    _bannerImp = AdmobImpressionData(unit, AdType::Banner);
    _bannerView = std::make_unique<sdk::admob::BannerView>(unit, size, s->admobBannerPos);
    // Attached before LoadAd, so no event of the load can be missed.
    AttachBannerHandlers(false);
    _bannerView->LoadAd(sdk::admob::AdRequest{});
}

void AdNetworkAdmob::ShowBanner() {
    Log(std::string("Admob: Show Banner Called ") + (_bannerStatus ? "True" : "False"));
    if (!isInitialized) {
        Log("Admob: Not Initialized");
        return;
    }
    // Nothing is remembered here for a banner that is not loaded yet; its load event calls
    // CheckShowBannerOnLoad instead.
    if (!BannerLoaded) return;
    const AdsSetting* s = Settings();
    if (s && s->useAdmobCollapsableBanner) {
        // In this mode showing means asking for a new collapsible banner, which that method shows
        // by itself.
        RequestCollapibleBanner();
        return;
    }
    if (_bannerView) {
        Log("Admob: Showing Banner");
        _bannerStatus = true;
        AdsManager::BannerIsVisible = true;
        _bannerView->Show();
        Track(Status::Show, AdType::Banner);
    } else {
        Log("Admob: bannerView is null");
        // Only a load is started after the 2 s; the new banner stays hidden until ShowBanner is
        // called again.
        Invoke("RequestBanner", 2.f, [this] { RequestBanner(); });
    }
}

void AdNetworkAdmob::HideBanner() {
    // The view and BannerLoaded are kept, so a later ShowBanner can bring the same banner back
    // without a new load.
    if (_bannerView) _bannerView->Hide();
    AdsManager::BannerIsVisible = false;
    _bannerStatus = false;
}

void AdNetworkAdmob::DestroyBanner() {
    // Unlike HideBanner this gives up the view and the loaded state, so a new request is needed
    // before a banner can show again.
    ReleaseView(_bannerView, _bannerTokens);
    _bannerIndex = 0;
    _bannerStatus = false;
    BannerLoaded = false;
}

void AdNetworkAdmob::RepositionBanner() {
    const AdsSetting* s = Settings();
    // Moves a loaded banner after the position in the settings has changed; a later request reads
    // the new position anyway.
    if (s && _bannerView && BannerLoaded) _bannerView->SetPosition(s->admobBannerPos);
}

void AdNetworkAdmob::RequestCollapibleBanner() {
    Log("RequestCollapsableBanner");
    if (!StartedForRequests()) return;
    const AdsSetting* s = Settings();
    const std::string unit = s ? UnitFor(AdType::Banner, s->bannerIds, _bannerIndex) : "";
    if (unit.empty()) return;
    const int width = s->admobBannerSize == BannerWidth::Half ? 320 : sdk::admob::AdSize::FullWidth;
    const auto size =
        sdk::admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(width);
    ReleaseView(_collapsableBannerView, _collapsableTokens);
    _bannerImp = AdmobImpressionData(unit, AdType::Banner);
    _collapsableBannerView =
        std::make_unique<sdk::admob::BannerView>(unit, size, sdk::admob::AdPosition::Bottom);
    AttachBannerHandlers(true);
    sdk::admob::AdRequest request;
    // Asks AdMob for a banner that first opens larger and then collapses, aligned to the bottom
    // like the view's own position.
    request.Extras["collapsible"] = "bottom";
    // Made anew for every request, so no two of them carry the same id.
    request.Extras["collapsible_request_id"] = NewGuid();
    Log("collapsible=>");
    _collapsableBannerView->LoadAd(request);
    // Called without waiting for the load; the ad appears when it arrives, and the load handler
    // then records it as visible.
    _collapsableBannerView->Show();
}

void AdNetworkAdmob::DestroyCollapibleBanner() {
    ReleaseView(_collapsableBannerView, _collapsableTokens);
    // The index and both flags below are shared with the plain banner, so this resets its state as
    // well.
    _bannerIndex = 0;
    _bannerStatus = false;
    BannerLoaded = false;
}

// ---- MREC ----------------------------------------------------------------------------------

void AdNetworkAdmob::AttachMrecHandlers() {
    // The handlers are added in the order loaded, failed, opened, closed, paid, the one
    // ReleaseView removes them in.
    auto& view = *_mrecView;
    Self self = self_;
    _mrecTokens.clear();
    _mrecTokens.push_back(view.OnBannerAdLoaded.Add([self] {
        if (AdNetworkAdmob* a = self->load()) a->MrecLoaded = true;
        // The MREC loads hidden; the hide and the report are game work, so they go to the
        // main thread, which runs them before this frame is drawn.
        Hand(self, [](AdNetworkAdmob* a) {
            a->Track(Status::Load, AdType::Mrec);
            if (a->_mrecView && !a->_mrecStatus) a->_mrecView->Hide();
        });
    }));
    _mrecTokens.push_back(view.OnBannerAdLoadFailed.Add([self](const sdk::admob::LoadAdError&) {
        if (AdNetworkAdmob* a = self->load()) a->MrecLoaded = false;
        Hand(self, [](AdNetworkAdmob* a) { a->Waterfall(AdType::Mrec); });
    }));
    _mrecTokens.push_back(view.OnAdFullScreenContentOpened.Add(
        [self] { Hand(self, [](AdNetworkAdmob* a) { a->Track(Status::Click, AdType::Mrec); }); }));
    _mrecTokens.push_back(view.OnAdFullScreenContentClosed.Add(
        [self] { Hand(self, [](AdNetworkAdmob* a) { a->Track(Status::Close, AdType::Mrec); }); }));
    _mrecTokens.push_back(view.OnAdPaid.Add([self](const sdk::admob::AdValue& value) {
        Hand(self, [value](AdNetworkAdmob* a) { a->Paid(value, a->_mrecImp, SEAdType::Mrec); });
    }));
}

void AdNetworkAdmob::RequestMrec() {
    if (!StartedForRequests()) return;
    const AdsSetting* s = Settings();
    // An MREC is a BannerView of 300 by 250, so in test mode it takes the banner test id. The type
    // has no effect on the ids from the settings.
    const std::string unit = s ? UnitFor(AdType::Banner, s->mrecIds, _mrecIndex) : "";
    if (unit.empty()) return;
    ReleaseView(_mrecView, _mrecTokens);
    _mrecImp = AdmobImpressionData(unit, AdType::Mrec);
    _mrecView = std::make_unique<sdk::admob::BannerView>(unit, sdk::admob::AdSize(300, 250),
                                                         s->admobMrecPos);
    AttachMrecHandlers();
    _mrecView->LoadAd(sdk::admob::AdRequest{});
}

void AdNetworkAdmob::ShowMrec() {
    // MrecLoaded is not asked for: a view still loading may be shown, and _mrecStatus then keeps
    // the load handler from hiding it. The same flag stops a repeated call from reporting a second
    // Show.
    if (!isInitialized || _mrecStatus || !_mrecView) return;
    Track(Status::Show, AdType::Mrec);
    _mrecStatus = true;
    AdsManager::MrecIsVisible = true;
    _mrecView->Show();
}

void AdNetworkAdmob::HideMrec() {
    // The view stays loaded, and the cleared status lets ShowMrec show it again.
    if (_mrecView) _mrecView->Hide();
    AdsManager::MrecIsVisible = false;
    _mrecStatus = false;
}

void AdNetworkAdmob::DestroyMrec() {
    ReleaseView(_mrecView, _mrecTokens);
    MrecLoaded = false;
    _mrecStatus = false;
    _mrecIndex = 0;
}

void AdNetworkAdmob::RepositionMrec() {
    const AdsSetting* s = Settings();
    if (s && _mrecView && MrecLoaded) _mrecView->SetPosition(s->admobMrecPos);
}

// ---- interstitial ----------------------------------------------------------------------------

namespace {
// Removes the four handlers attached at load (opened, closed, paid, failed) and clears them.
template <class Ad>
void Detach(Ad& ad, std::vector<sdk::EventToken>& tokens) {
    // The positions are those used when interstitial and rewarded handlers are attached. App-open
    // ads attach theirs in another order, so ReleaseAppOpen removes its own.
    if (tokens.size() == 4) {
        ad.OnAdFullScreenContentOpened.Remove(tokens[0]);
        ad.OnAdFullScreenContentClosed.Remove(tokens[1]);
        ad.OnAdPaid.Remove(tokens[2]);
        ad.OnAdFullScreenContentFailed.Remove(tokens[3]);
    }
    tokens.clear();
}
}  // namespace

void AdNetworkAdmob::ReleaseInterstitial() {
    // Concerns the loaded ad that has not been shown; the one on screen is in the other slot and
    // is not touched.
    if (!_interstitialAd) return;
    Detach(*_interstitialAd, _interTokens);
    _interstitialAd->Destroy();
    _interstitialAd.reset();
}

void AdNetworkAdmob::ReleaseShownInterstitial() {
    // Once this slot is empty, a further closed or failed event of the same ad no longer passes
    // IsShownInterstitial, so one show has one outcome.
    if (!_shownInterstitial) return;
    // Used up, not destroyed: events the SDK still has on their way are not cut off.
    Detach(*_shownInterstitial, _shownInterTokens);
    _shownInterstitial.reset();
}

bool AdNetworkAdmob::IsShownInterstitial(
    const std::weak_ptr<sdk::admob::InterstitialAd>& ad) const {
    // The first test matters: an expired ad locks to null, which would equal an empty slot.
    return _shownInterstitial && _shownInterstitial == ad.lock();
}

void AdNetworkAdmob::RequestInterstitial() {
    const AdsSetting* s = Settings();
    const std::string unit =
        s ? UnitFor(AdType::Interstitial, s->interstitialIds, _interIndex) : "";
    if (unit.empty()) return;
    // One load at a time: its callback keeps the ad, and a second one would replace it.
    if (_interLoading) return;
    _interImp = AdmobImpressionData(unit, AdType::Interstitial);
    // A loaded ad still waiting is thrown away here, so callers that want to keep it must look at
    // the slot first, as the close handler does.
    ReleaseInterstitial();
    _interLoading = true;
    Self self = self_;
    // A copy travels with the ad, so its revenue is reported under its own unit even after a later
    // request has changed _interImp.
    const AdmobImpressionData imp = _interImp;
    sdk::admob::InterstitialAd::Load(
        unit, sdk::admob::AdRequest{},
        [self, imp](std::shared_ptr<sdk::admob::InterstitialAd> ad,
                    std::optional<sdk::admob::LoadAdError> error) {
            Hand(self, [self, ad, error, imp](AdNetworkAdmob* a) {
                // Cleared before the result is looked at, because Waterfall may request the next
                // id at once and the flag would stop that.
                a->_interLoading = false;
                if (error || !ad) {
                    a->Waterfall(AdType::Interstitial);
                    return;
                }
                // Only the loaded ad is replaced; one on screen is not touched.
                a->ReleaseInterstitial();
                a->_interstitialAd = ad;
                a->Track(Status::Load, AdType::Interstitial);
                // The handlers are stored in the ad itself; a shared_ptr captured there would keep
                // the ad alive through its own events.
                const std::weak_ptr<sdk::admob::InterstitialAd> id = ad;
                a->_interTokens = {
                    ad->OnAdFullScreenContentOpened.Add([self] {
                        Hand(self, [](AdNetworkAdmob* b) {
                            b->Track(Status::Click, AdType::Interstitial);
                        });
                    }),
                    ad->OnAdFullScreenContentClosed.Add([self, id] {
                        Hand(self, [id](AdNetworkAdmob* b) {
                            // The first way out of the shown ad is the one that counts.
                            if (!b->IsShownInterstitial(id)) return;
                            b->ReleaseShownInterstitial();
                            if (AdsManager::Instance) AdsManager::Instance->InterstitialDismissed();
                            b->Track(Status::Close, AdType::Interstitial);
                            // The next search starts from the first id again. A request goes out
                            // only if no other ad was loaded while this one was on screen.
                            b->_interIndex = 0;
                            if (!b->_interstitialAd) b->RequestInterstitial();
                        });
                    }),
                    ad->OnAdPaid.Add([self, imp](const sdk::admob::AdValue& value) {
                        Hand(self, [value, imp](AdNetworkAdmob* b) {
                            b->Paid(value, imp, SEAdType::Interstitial_Ads);
                        });
                    }),
                    ad->OnAdFullScreenContentFailed.Add([self, id](const sdk::admob::AdError& e) {
                        Hand(self, [e, id](AdNetworkAdmob* b) {
                            // A failure of an ad that has already left the slot is ignored, so the
                            // facade does not hear both a dismissal and a failure for one show.
                            if (!b->IsShownInterstitial(id)) return;
                            b->ReleaseShownInterstitial();
                            engine::Debug::LogError("Admob: Interstitial failed to show: " +
                                                    e.GetMessage());
                            if (AdsManager::Instance)
                                AdsManager::Instance->InterstitialFailedToShow();
                            b->_interIndex = 0;
                            if (!b->_interstitialAd) b->RequestInterstitial();
                        });
                    }),
                };
            });
        });
}

bool AdNetworkAdmob::HasInterstitial(bool doRequest) {
    if (!isInitialized) return false;
    // Holding an ad is not enough, since one that was loaded may no longer be showable.
    if (_interstitialAd && _interstitialAd->CanShowAd()) return true;
    if (!doRequest) return false;
    // The load takes time, so the answer is still false; the caller has to ask again later.
    RequestInterstitial();
    return false;
}

void AdNetworkAdmob::ShowInterstitial(const std::string& placement) {
    Track(Status::Show, AdType::Interstitial);
    if (_interstitialAd) {
        // An earlier ad whose close never arrived may still be in the slot; its handlers are
        // removed before the slot is reused.
        ReleaseShownInterstitial();
        // Moved before Show, so that its closed and failed events find it in the shown slot. The
        // loaded slot is now empty and free for the next load.
        _shownInterstitial = std::move(_interstitialAd);
        _shownInterTokens = std::move(_interTokens);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        _interTokens.clear();
        _shownInterstitial->Show();
    }
    auto* tracker = EventsTracking::EventsTracker::Instance;
    if (tracker) tracker->TrackEvent("AdmobInterPlace_" + placement);
    const int count = InterCounter() + 1;
    InterCounter(count);
    // The first two shows send only the placement event; the third adds AdmobInterShown3, the
    // fourth AdmobInterShown4, and so on across runs.
    if (count >= 3 && tracker) tracker->TrackEvent("AdmobInterShown" + std::to_string(count));
}

// ---- rewarded ------------------------------------------------------------------------------

void AdNetworkAdmob::ReleaseRewarded() {
    if (!_rewardedAd) return;
    Detach(*_rewardedAd, _rewardedTokens);
    _rewardedAd->Destroy();
    _rewardedAd.reset();
}

void AdNetworkAdmob::ReleaseShownRewarded() {
    // Only the four event handlers are removed. The reward callback was given to Show and is no
    // token, so it can still run after this.
    if (!_shownRewarded) return;
    // Not destroyed: the network may still deliver the reward after the close.
    Detach(*_shownRewarded, _shownRewardedTokens);
    _shownRewarded.reset();
}

bool AdNetworkAdmob::IsShownRewarded(const std::weak_ptr<sdk::admob::RewardedAd>& ad) const {
    // As for interstitials, an empty slot must not match an ad that has expired to null.
    return _shownRewarded && _shownRewarded == ad.lock();
}

void AdNetworkAdmob::RequestRewardedAd() {
    const AdsSetting* s = Settings();
    const std::string unit = s ? UnitFor(AdType::Rewarded, s->rewardedIds, _rewardIndex) : "";
    if (unit.empty()) return;
    // The callback of the load under way fills the slot, so further requests are dropped until it
    // has answered.
    if (_rewardedLoading) return;
    _rewardedImp = AdmobImpressionData(unit, AdType::Rewarded);
    ReleaseRewarded();
    _rewardedLoading = true;
    Self self = self_;
    const AdmobImpressionData imp = _rewardedImp;
    sdk::admob::RewardedAd::Load(
        unit, sdk::admob::AdRequest{},
        [self, imp](std::shared_ptr<sdk::admob::RewardedAd> ad,
                    std::optional<sdk::admob::LoadAdError> error) {
            Hand(self, [self, ad, error, imp](AdNetworkAdmob* a) {
                // Has to come before Waterfall, whose request for the next id would otherwise be
                // refused.
                a->_rewardedLoading = false;
                if (error || !ad) {
                    a->Waterfall(AdType::Rewarded);
                    return;
                }
                a->ReleaseRewarded();
                a->_rewardedAd = ad;
                a->Track(Status::Load, AdType::Rewarded);
                const std::weak_ptr<sdk::admob::RewardedAd> id = ad;
                a->_rewardedTokens = {
                    ad->OnAdFullScreenContentOpened.Add([self] {
                        Hand(self,
                             [](AdNetworkAdmob* b) { b->Track(Status::Click, AdType::Rewarded); });
                    }),
                    ad->OnAdFullScreenContentClosed.Add([self, id] {
                        Hand(self, [id](AdNetworkAdmob* b) {
                            // The first of the closed and failed events empties the slot;
                            // whichever follows for the same ad stops here.
                            if (!b->IsShownRewarded(id)) return;
                            b->ReleaseShownRewarded();
                            b->Track(Status::Close, AdType::Rewarded);
                            b->_rewardIndex = 0;
                            if (!b->_rewardedAd) b->RequestRewardedAd();
                            // The close alone proves no reward, so false is sent. The reward
                            // callback in ShowRewardedAd sends true on its own, before or after
                            // this.
                            if (AdsManager::Instance)
                                AdsManager::Instance->OnRewardedAdDismissed(false);
                        });
                    }),
                    ad->OnAdPaid.Add([self, imp](const sdk::admob::AdValue& value) {
                        Hand(self, [value, imp](AdNetworkAdmob* b) {
                            b->Paid(value, imp, SEAdType::Rewarded_Video_Ads);
                        });
                    }),
                    ad->OnAdFullScreenContentFailed.Add([self, id](const sdk::admob::AdError& e) {
                        Hand(self, [e, id](AdNetworkAdmob* b) {
                            if (!b->IsShownRewarded(id)) return;
                            b->ReleaseShownRewarded();
                            engine::Debug::LogError("Admob: Rewarded ad failed to show: " +
                                                    e.GetMessage());
                            if (AdsManager::Instance) AdsManager::Instance->RewardedFailedToShow();
                            b->_rewardIndex = 0;
                            if (!b->_rewardedAd) b->RequestRewardedAd();
                        });
                    }),
                };
            });
        });
}

bool AdNetworkAdmob::HasRewarded(bool doRequest) {
    if (!isInitialized) return false;
    if (_rewardedAd && _rewardedAd->CanShowAd()) return true;
    if (!doRequest) return false;
    // Starts a load for a later call; this one still answers false.
    RequestRewardedAd();
    return false;
}

void AdNetworkAdmob::ShowRewardedAd(const std::string& Placement) {
    Track(Status::Show, AdType::Rewarded);
    Self self = self_;
    if (_rewardedAd) {
        ReleaseShownRewarded();
        _shownRewarded = std::move(_rewardedAd);
        _shownRewardedTokens = std::move(_rewardedTokens);
        _rewardedTokens.clear();
        // Numbers the shows: if the reward of show 4 comes only after show 5 has started, the
        // numbers differ and show 5 is not credited with it.
        const uint64_t serial = ++_rewardedShowSerial;
        // Reported once per show, also when it comes after the close.
        auto reported = std::make_shared<std::atomic<bool>>(false);
        _shownRewarded->Show([self, serial, reported](const sdk::admob::Reward&) {
            // exchange returns the old value, so only the first call gets through, even if two
            // arrive on different threads.
            if (reported->exchange(true)) return;
            // The number is compared when this runs on the main thread, so a show started while it
            // waited in the queue counts too.
            sdk::admob::MobileAdsEventExecutor::ExecuteInUpdate([self, serial] {
                AdNetworkAdmob* a = self->load();
                if (a && a->_rewardedShowSerial == serial && AdsManager::Instance)
                    AdsManager::Instance->OnRewardedAdDismissed(true);
            });
        });
    }
    if (auto* tracker = EventsTracking::EventsTracker::Instance)
        tracker->TrackEvent("MaxRewared" + Placement);
    Log("Admob : Showing RewardedAd");
}

// ---- app-open ------------------------------------------------------------------------------

void AdNetworkAdmob::ReleaseAppOpen() {
    if (!_appOpenAd) return;
    auto& ad = *_appOpenAd;
    // The order here is opened, failed, closed, paid, as attached in RequestAppOpenAd, and not
    // that of Detach.
    if (_appOpenTokens.size() == 4) {
        ad.OnAdFullScreenContentOpened.Remove(_appOpenTokens[0]);
        ad.OnAdFullScreenContentFailed.Remove(_appOpenTokens[1]);
        ad.OnAdFullScreenContentClosed.Remove(_appOpenTokens[2]);
        ad.OnAdPaid.Remove(_appOpenTokens[3]);
    }
    _appOpenTokens.clear();
    ad.Destroy();
    _appOpenAd.reset();
}

void AdNetworkAdmob::RequestAppOpenAd() {
    const AdsSetting* s = Settings();
    const std::string unit = s ? UnitFor(AdType::AppOpen, s->appOpenIds, _appOpenIndex) : "";
    if (unit.empty()) return;
    ReleaseAppOpen();
    Log("Admob: Loading App open");
    // Lets ShowAppOpen see that an ad is on its way and leave out a second request.
    _loadingAppOpen = true;
    _appOpenImp = AdmobImpressionData(unit, AdType::AppOpen);
    Self self = self_;
    sdk::admob::AppOpenAd::Load(
        unit, sdk::admob::AdRequest{},
        [self](std::shared_ptr<sdk::admob::AppOpenAd> ad,
               std::optional<sdk::admob::LoadAdError> error) {
            Hand(self, [self, ad, error](AdNetworkAdmob* a) {
                a->_loadingAppOpen = false;
                if (error || !ad) {
                    Log("Admob: App open Not Loaded");
                    if (error) Log("App open error is " + error->ToString());
                    if (ad) Log("App open responseInfo is " + ad->GetResponseInfo().ToString());
                    // The pause keeps a run of failures, for example offline, from turning into
                    // back-to-back requests.
                    a->Invoke("LoadNextAppOpen", 2.f, [a] { a->LoadNextAppOpen(); });
                    return;
                }
                Log("Admob: App open Loaded");
                a->_appOpenAd = ad;
                a->_appOpenTokens = {
                    ad->OnAdFullScreenContentOpened.Add([self] {
                        // Until DestroyAppOpen clears this flag, ShowAppOpen refuses to show
                        // another ad.
                        Hand(self, [](AdNetworkAdmob* b) { b->_mIsShowingAppOpenAd = true; });
                    }),
                    ad->OnAdFullScreenContentFailed.Add([self](const sdk::admob::AdError& e) {
                        Hand(self, [e](AdNetworkAdmob* b) {
                            engine::Debug::LogError("Admob: App open failed to show: " +
                                                    e.GetMessage());
                            // The failed ad is given up in LoadNextAppOpen, which also moves on to
                            // the next id.
                            b->Invoke("LoadNextAppOpen", 2.f, [b] { b->LoadNextAppOpen(); });
                            if (AdsManager::Instance) AdsManager::Instance->AppOpenFailedToShow();
                        });
                    }),
                    ad->OnAdFullScreenContentClosed.Add([self] {
                        Hand(self, [](AdNetworkAdmob* b) {
                            b->Track(Status::Close, AdType::AppOpen);
                            // Reset before the request below, so the replacement is looked for
                            // from the first id.
                            b->_appOpenIndex = 0;
                            b->DestroyAppOpen();
                            b->RequestAppOpenAd();
                            if (AdsManager::Instance) AdsManager::Instance->AppOpenDismissed();
                        });
                    }),
                    ad->OnAdPaid.Add([self](const sdk::admob::AdValue& value) {
                        Hand(self, [value](AdNetworkAdmob* b) {
                            b->Paid(value, b->_appOpenImp, SEAdType::Other);
                        });
                    }),
                };
                // A success restores the full number of tries for the next series of failures.
                a->currentAppOpenLoadingTry = 0;
                // Called once the ad and its tokens are stored, so an ad shown from here is found
                // by ShowAppOpen.
                if (AdsManager::Instance) AdsManager::Instance->CheckFirstTimeAppOpen();
                a->Track(Status::Load, AdType::AppOpen);
            });
        });
}

void AdNetworkAdmob::LoadNextAppOpen() {
    ++_appOpenIndex;
    Log("Loading Next App open : Index: " + std::to_string(_appOpenIndex));
    DestroyAppOpen();
    const AdsSetting* s = Settings();
    // Past the last id the search wraps around: with two ids the index goes 0, 1, 0. The counter
    // below, not the index, is what ends it.
    if (!s || static_cast<size_t>(_appOpenIndex) >= s->appOpenIds.size()) _appOpenIndex = 0;
    // When the tries are used up no more loads start from here; a successful load or ShowAppOpen
    // sets the counter back to 0.
    if (currentAppOpenLoadingTry < maxAppOpenLoadingTries) {
        ++currentAppOpenLoadingTry;
        RequestAppOpenAd();
    }
}

void AdNetworkAdmob::DestroyAppOpen() {
    Log("Admob: Destroying App open");
    // Cleared together with the ad, or every later ShowAppOpen would be refused.
    _mIsShowingAppOpenAd = false;
    ReleaseAppOpen();
}

void AdNetworkAdmob::ShowAppOpen() {
    Log("Admob: Show App open Called");
    if (AdsManager::ShowingAppOpen) return;
    // The facade's flag was tested above; this one follows the opened event of this network's own
    // ad.
    if (!isInitialized || _mIsShowingAppOpenAd) {
        Log("Admob: Either Not Initialized or Already Showing App open");
        return;
    }
    if (_appOpenAd) {
        Log("Admob: Showing App open");
        // Banners are hidden before the ad is shown, so that they are gone when it opens.
        if (AdsManager::Instance) AdsManager::Instance->HideAllBanners(true, true);
        Track(Status::Show, AdType::AppOpen);
        _appOpenAd->Show();
    } else if (!_loadingAppOpen) {
        Log("Admob: App open was null");
        // A new call gets the full number of tries, even if earlier failures had used them up.
        // This call only starts the load and shows nothing itself.
        currentAppOpenLoadingTry = 0;
        RequestAppOpenAd();
    }
}

}  // namespace Monetization::AdsManagement
