/*
 * Sequences the start of the SDKs and decides when an ad may appear and which adapter shows it.
 * Awake claims the single instance and copies the settings into run-time state, OnEnable launches
 * the start-up coroutine, and Update drives the timers. Show requests are weighed against the
 * blocking flags and pacing state before they reach an adapter. Closes and failures come back
 * through the dismissal and failure methods, which restart the gap, answer the rewarded caller or
 * release the app-open flag. The shared settings record is also written at run time, so values in
 * it can differ from the authored ones.
 */
#include "monetization/ads/AdsManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/PointerInput.h"
#include "monetization/ads/AdNetworkAdmob.h"
#include "monetization/ads/AdNetworkAppLovin.h"
#include "monetization/ads/MainThreadCheck.h"
#include "monetization/ads/SplashScreenManager.h"
#include "monetization/events/AdsManagerLink.h"
#include "monetization/events/EventsTracker.h"
#include "monetization/events/FirebaseManager.h"
#include "monetization/events/Qv_Extensions.h"

namespace Monetization::AdsManagement {
namespace {

// These statics outlive the instance, so the entry puts them back to the values they are declared
// with. A static added to the class needs a line here as well.
engine::StaticReset::Entry g_reset{"AdsManager", [] {
                                       AdsManager::Instance = nullptr;
                                       AdsManager::BlockInterstitials = false;
                                       AdsManager::BlockBanner = false;
                                       AdsManager::BannerIsVisible = false;
                                       AdsManager::MrecIsVisible = false;
                                       AdsManager::CanCheckAdButtonAdAvailability = true;
                                       AdsManager::ShowingAppOpen = false;
                                       AdsManager::AdsRemoved = false;
                                       AdsManager::OnAdmobInitSuccess = nullptr;
                                       AdsManager::OnApplovinInitSuccess = nullptr;
                                   }};

void Log(std::string_view text) {
    Qv_Extensions::LogDebug(text);
}

}  // namespace

// Gate at the head of most operations. After it returns true adsSettings can be dereferenced, but
// either adapter may still be null and needs its own check.
bool AdsManager::Live(const char* what) const {
    RequireMainThread(what);
    return adsSettings != nullptr && !_duplicate;
}

// ---- lifecycle ---------------------------------------------------------------------------

void AdsManager::Awake() {
    if (Instance && Instance != this) {
        // The flag is what keeps a copy inert: OnEnable, Update, OnApplicationPause and Live all
        // test it, so the copy starts no networks even if its callbacks still run after Destroy.
        _duplicate = true;
        engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    transform()->SetParent(nullptr);
    engine::Object::DontDestroyOnLoad(gameObject());
    // The link receives the settings pointer and a setter for the static flag. OnDestroy clears
    // both, so they do not stay behind once this facade is gone.
    AdsManagerLink::settings = adsSettings;
    AdsManagerLink::setAdsRemoved = [](bool removed) { AdsRemoved = removed; };

    if (!adsSettings) {
        engine::Debug::LogError("Ads Settings Reference not Found");
        return;
    }
    AdsSetting& s = *adsSettings;
    if (eventsTracker) {
        eventsTracker->SetSettings(s.eventsSdkType, s.showLogsOnEditor, s.showLogsOnDevice,
                                   s.showLogsOnAndroidToast);
        eventsTracker->SetPrefs(s.userCashPref, s.soundSettingsPref, s.musicSettingPref,
                                s.hapticSettingPref, s.userLevPref);
    }
    RestartGap();
    CanCheckAdButtonAdAvailability = true;
    _canShowNextAppOpen = Qv_Extensions::ShowAppOpenAfterwards();
    ShowingAppOpen = false;
    _showAppOpenOnLoad = s.showAppOpenOnLoad;
    AdsRemoved = Qv_Extensions::AdsRemoved();
    BlockInterstitials = s.blockInterstitials;
    BlockBanner = s.blockBanner;
    // A gap below 16 seconds is replaced by 20 in the shared record: 15 becomes 20, while 16 stays
    // 16. The countdown started above used the old value, so it has to be restarted.
    if (s.interstitialGap < 16) {
        s.interstitialGap = 20;
        RestartGap();
    }
    _recheckingTimer = s.AdsCheckingTime;
    BannerIsVisible = false;
    MrecIsVisible = false;
}

void AdsManager::OnEnable() {
    // OnEnable can run again after the object was disabled; _networksStarted limits the start-up
    // to one run per instance.
    if (_duplicate || _networksStarted) return;
    _networksStarted = true;
    Initialize_AdNetworks();
}

void AdsManager::OnDestroy() {
    // A duplicate is destroyed while the live facade is still in use, so it must leave the shared
    // pointer and the link alone.
    if (Instance != this) return;
    Instance = nullptr;
    AdsManagerLink::settings = nullptr;
    AdsManagerLink::setAdsRemoved = nullptr;
}

void AdsManager::Initialize_AdNetworks() {
    if (!Live("AdsManager::Initialize_AdNetworks")) return;
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    StartCoroutine(InitializeRoutine());
}

// Polls for internet every 2 seconds, then starts Firebase, AdMob, SolarEngine and AppLovin in
// that order. The pauses of 0.1, 0.5 and 1 second are fixed delays and not completion signals, so
// work a step leaves running in the background does not hold up the next one. They use real time
// and therefore pass even at a time scale of zero.
engine::Coroutine AdsManager::InitializeRoutine() {
    while (!Qv_Extensions::InternetAvailable()) {
        Log("No Internet Re-Running Initialization");
        co_await engine::WaitForSecondsRealtime(2.f);
    }
    FirebaseManager::InitFirebase();
    co_await engine::WaitForSecondsRealtime(0.1f);
    if (admob) admob->ShowConsentAndInitialize();
    co_await engine::WaitForSecondsRealtime(0.5f);
    if (EventsTracking::EventsTracker::Instance)
        EventsTracking::EventsTracker::Instance->InitSolarEngine();
    co_await engine::WaitForSecondsRealtime(1.f);
    ApplovinMemoryGate();
    Log("All SDKs Initialized");
}

// A RamSize above 2 starts AppLovin outright, and from 1 up to and including 2 it needs
// showMediationOn2Gb. So 1.5 starts it with the flag set, while 0.9 does not start it either way.
// When it stays off, all four network choices in the shared settings move to AdMob.
void AdsManager::ApplovinMemoryGate() {
    const float ram = Qv_Extensions::RamSize();
    const bool start = ram > 2.0f || (ram >= 1.0f && adsSettings->showMediationOn2Gb);
    if (start) {
        if (applovin) applovin->Initialize();
        return;
    }
    Log("Not Enough Memory to Initialize Applovin, switching all priorities to Admob");
    adsSettings->bannerAdSdkType = AdSdkType::Admob;
    adsSettings->mrecAdSdkType = AdSdkType::Admob;
    adsSettings->interstitialAdPriority = AdSdkType::Admob;
    adsSettings->rewardedAdPriority = AdSdkType::Admob;
}

// ---- pacing ------------------------------------------------------------------------------

void AdsManager::RestartGap() {
    // Both parts belong together: the flag blocks interstitials and lets Update count again, and
    // the timer gets the full length from the current settings.
    adsGapOver = false;
    if (adsSettings) adGapTimer = static_cast<float>(adsSettings->interstitialGap);
}

// Steps run in a fixed order: late-reward grace, interstitial gap, idle timer, rewarded re-check.
// The grace is measured in real time because the other timers run on deltaTime, which follows the
// time scale.
void AdsManager::Update() {
    if (!adsSettings || _duplicate) return;
    const AdsSetting& s = *adsSettings;
    const float dt = engine::Time::deltaTime();

    if (_rewardGraceUntil >= 0 && engine::Time::realtimeSinceStartup() >= _rewardGraceUntil)
        FinishRewarded();  // no late reward came

    if (!adsGapOver) {
        adGapTimer -= dt;
        // The end of the gap is handled once: adsGapOver then keeps this block from running until
        // the gap is restarted. Without autoplay nothing more happens here, and the flag simply
        // lets the next requested interstitial through.
        if (adGapTimer <= 0.f && adGapTimer > -1.f) {
            adsGapOver = true;
            if (s.autoplayInterstitial) {
                adGapTimer = -2.f;
                if (AdsRemoved) return;  // the idle and rewarded steps wait for the next frame
                // A blocked or missing ad starts a new full gap, so with a gap of 30 the next
                // automatic try comes about 30 seconds later and not on the next frame.
                if (BlockInterstitials)
                    RestartGap();
                else if (InterstitialAdAvailableIfNotDoRequest())
                    AutomaticInterstitial();
                else
                    RestartGap();
            }
        }
    }

    if (s.PlayIdleInterstital) {
        // A held press zeroes the timer each frame. Past the limit the timer is no longer advanced
        // and keeps its value until IdleAdStep or a press zeroes it.
        if (engine::PointerInput::GetMouseButton(0)) IdleAdTimer = 0.f;
        if (IdleAdTimer > static_cast<float>(s.IdleAdTime)) {
            idleAdTimerStatus = true;
            IdleAdStep();
        } else {
            idleAdTimerStatus = false;
            IdleAdTimer += dt;
        }
    }

    if (s.AllowtoCheckRewardedad) {
        _recheckingTimer -= dt;
        // When the timer has run out but neither network has a rewarded ad, it stays below zero
        // and the test repeats each frame. Once one network has an ad, the timer is refilled, and
        // the preferred network gets the call with true if it has none of its own.
        if (_recheckingTimer <= 0.f && RewardedAdAvailable()) {
            _recheckingTimer = s.AdsCheckingTime;
            AdNetworkBase* first = s.rewardedAdPriority == AdSdkType::Admob
                                       ? static_cast<AdNetworkBase*>(admob)
                                       : static_cast<AdNetworkBase*>(applovin);
            if (first && !first->HasRewarded(false)) first->HasRewarded(true);
        }
    }
}

void AdsManager::IdleAdStep() {
    // Until the gap ends the timer stays above the limit, so this runs again every frame.
    if (!adsGapOver) return;
    // The timer is zeroed before the ad is asked for, so a request that is refused still costs a
    // full idle period before the next one.
    IdleAdTimer = 0.f;
    if (idleAdTimerStatus) {
        idleAdTimerStatus = false;
        Log("showing ad times .....");
        PlayOnlyAdMobInter("IdleScreenAd");
    }
}

void AdsManager::AutomaticInterstitial() {
    // Listeners run before playInterstitialAdAfterThisTime is read, so one of them can still allow
    // or stop this round. If it is stopped, the gap stays over and another interstitial request
    // can use it. The delayed call passes through all the checks of PlayInterstitialAd again,
    // because blocking, removal of ads or the gap may have changed during the wait.
    beforeAutoInterstitialPlay.Invoke();
    if (!playInterstitialAdAfterThisTime) return;
    Invoke("PlayDelayedInterstitial", invokeGapBeforeAutoInterstitialPlay,
           [this] { PlayInterstitialAd("AutoAd", false); });
}

void AdsManager::ResetAdTimer() {
    adsGapOver = false;
    if (adsSettings) adGapTimer = static_cast<float>(adsSettings->interstitialGap);
}

int32_t AdsManager::AdsGapTime() const {
    return adsSettings ? adsSettings->interstitialGap : 0;
}

void AdsManager::AdsGapTime(int32_t value) {
    if (!adsSettings) return;
    // The new length is stored in the shared settings, so it also holds for later gaps. A
    // countdown under way is dropped: with 5 seconds left, a value of 40 means waiting the full
    // 40.
    adsSettings->interstitialGap = value;
    adGapTimer = static_cast<float>(value);
    adsGapOver = false;
}

// ---- availability ------------------------------------------------------------------------

bool AdsManager::InterstitialAdAvailable() {
    return (admob && admob->HasInterstitial(false)) ||
           (applovin && applovin->HasInterstitial(false));
}

bool AdsManager::InterstitialAdAvailableIfNotDoRequest() {
    // The test stops at the first network that has an ad, so AppLovin gets its call with true only
    // when AdMob has none ready. The rewarded counterpart works the same way.
    return (admob && admob->HasInterstitial(true)) || (applovin && applovin->HasInterstitial(true));
}

bool AdsManager::RewardedAdAvailable() {
    return (admob && admob->HasRewarded(false)) || (applovin && applovin->HasRewarded(false));
}

bool AdsManager::RewardedAdAvailableIfNotDoRequest() {
    return (admob && admob->HasRewarded(true)) || (applovin && applovin->HasRewarded(true));
}

// ---- interstitials -----------------------------------------------------------------------

void AdsManager::PlayOnlyAdMobInter(const std::string& Placemet) {
    if (Instance) Instance->PlayInterstitialAd(Placemet, false);
}

void AdsManager::PlayInterstitialAd(const std::string& placement, bool IsADmob) {
    if (!Live("AdsManager::PlayInterstitialAd")) return;
    if (BlockInterstitials) {
        Log("Interstitial is blocked");
        return;
    }
    if (!InterstitialAdAvailableIfNotDoRequest()) {
        Log("Interstitial is not a available");
        return;
    }
    // The gap is tested after availability, so a request that comes too early still makes the
    // availability calls on the adapters.
    if (AdsRemoved || !adsGapOver) return;
    // Makes the next ShowAppOpen call skip its ad. Otherwise the resume after a full-screen
    // interstitial could bring up an app-open ad straight behind it.
    _canShowNextAppOpen = false;

    auto admobReady = [this] { return admob && admob->HasInterstitial(true); };
    auto applovinReady = [this] { return applovin && applovin->HasInterstitial(true); };
    // With IsADmob there is no fallback; otherwise the network with priority is tried first and
    // the other one second. Branches that show nothing return, so the gap below restarts only
    // after an adapter was told to show an ad.
    if (IsADmob) {
        if (!admobReady()) return;
        admob->ShowInterstitial(placement);
    } else if (adsSettings->interstitialAdPriority == AdSdkType::Admob) {
        if (admobReady())
            admob->ShowInterstitial(placement);
        else if (applovinReady())
            applovin->ShowInterstitial(placement);
        else
            return;
    } else {
        if (applovinReady())
            applovin->ShowInterstitial(placement);
        else if (admobReady())
            admob->ShowInterstitial(placement);
        else
            return;
    }
    RestartGap();
}

void AdsManager::InterstitialDismissed() {
    if (!Live("AdsManager::InterstitialDismissed")) return;
    adsSettings->interstitialGap = 10;
    adGapTimer = 10.f;
    adsGapOver = false;
    onInterstitialDismiss.Invoke();
    engine::Time::SetTimeScale(1.f);
    // Runs after the listeners and counts from whatever interstitialGap then holds: 10, unless a
    // listener has set another length.
    RestartGap();
}

void AdsManager::InterstitialFailedToShow() {
    if (!Live("AdsManager::InterstitialFailedToShow")) return;
    RestartGap();
}

// ---- rewarded ----------------------------------------------------------------------------

void AdsManager::PlayRewardedAd(std::function<void(bool)> userReward,
                                const std::string& Placement) {
    if (!Live("AdsManager::PlayRewardedAd")) {
        if (userReward) userReward(false);
        return;
    }
    if (!Qv_Extensions::InternetAvailable()) {
        Qv_Extensions::ShowAndroidToast("No Internet Connection!");
        if (userReward) userReward(false);
        RewardCompleted = nullptr;
        return;
    }
    // A filled RewardCompleted marks a request in progress, which keeps its own callback while the
    // new request is turned away.
    if (RewardCompleted) {
        Qv_Extensions::LogError("Already in a rewarded ad");
        return;
    }
    PauseAdButtonCheck(3.f);
    RewardCompleted = userReward;
    _canShowNextAppOpen = false;

    AdNetworkBase* chosen = nullptr;
    const bool admobFirst = adsSettings->rewardedAdPriority == AdSdkType::Admob;
    AdNetworkBase* first = admobFirst ? static_cast<AdNetworkBase*>(admob) : applovin;
    AdNetworkBase* second = admobFirst ? static_cast<AdNetworkBase*>(applovin) : admob;
    // The preferred network is tried first and a missing adapter is skipped. With AppLovin
    // preferred but empty and AdMob ready, the ad comes from AdMob.
    if (first && first->HasRewarded(true))
        chosen = first;
    else if (second && second->HasRewarded(true))
        chosen = second;
    if (!chosen) {
        // RewardCompleted is still set during this call, so a retry made from inside the callback
        // meets the busy check above.
        if (userReward) userReward(false);
        RewardCompleted = nullptr;
        Qv_Extensions::ShowAndroidToast("Sorry, No Ad is available right now");
        return;
    }
    // This state has to be ready before the adapter is called. A report that arrives during the
    // show call would be dropped if _rewardedOpen were not yet set.
    _mostFrequentRewardWatched = false;
    _rewardedAdStartTime = engine::Time::realtimeSinceStartup();
    _rewardedOpen = true;
    _rewardedClosed = false;
    _rewardGraceUntil = -1;
    if (chosen == admob)
        admob->ShowRewardedAd(Placement);
    else
        applovin->ShowRewardedAd(Placement);
}

// Takes both kinds of report: true for an earned reward, false for a close. A reward is paid at
// once. Say the ad was shown at second 100: a close at 126 is past the 25 second limit and pays
// true, while a close at 110 starts a grace until 111. A reward at 110.5 still pays true; without
// one, Update calls FinishRewarded and the answer is false.
void AdsManager::OnRewardedAdDismissed(bool isCompleted) {
    if (!Live("AdsManager::OnRewardedAdDismissed")) return;
    // Once an ad is answered, its further reports (a second reward, the close after the
    // reward, a second close) change nothing; nor do reports while no rewarded ad is up.
    if (_mostFrequentRewardWatched || !_rewardedOpen) return;
    if (!isCompleted && _rewardedClosed) return;
    engine::Time::SetTimeScale(1.f);
    if (isCompleted) {
        _mostFrequentRewardWatched = true;
        FinishRewarded();
        return;
    }
    _rewardedClosed = true;
    const double now = engine::Time::realtimeSinceStartup();
    if (now - _rewardedAdStartTime > 25.0) {
        _mostFrequentRewardWatched = true;  // watched long enough to count as completed
        FinishRewarded();
        return;
    }
    _rewardGraceUntil = now + kLateRewardGraceSeconds;
}

void AdsManager::FinishRewarded() {
    if (!_rewardedOpen) return;
    // Cleared before the callback runs, so a report that comes in during it finds no open ad and
    // cannot cause a second answer.
    _rewardedOpen = false;
    _rewardGraceUntil = -1;
    // RewardCompleted stays set while the reward is paid, so a request made from inside the
    // callback is refused rather than started for the same reward.
    if (RewardCompleted) {
        // Calling through a copy keeps the function object alive while it runs, even if the member
        // is cleared meanwhile, as PlayRewardedAd does when it is called offline.
        const auto callback = RewardCompleted;
        callback(_mostFrequentRewardWatched);
        RewardCompleted = nullptr;
    }
    RestartGap();
    _recheckingTimer = adsSettings->AdsCheckingTime;
    onRewardedDismiss.Invoke();
}

void AdsManager::RewardedFailedToShow() {
    if (!Live("AdsManager::RewardedFailedToShow")) return;
    if (!_rewardedOpen) return;
    // The answer is false without a grace period, since an ad that did not open can earn no late
    // reward. Unlike FinishRewarded, this path leaves onRewardedDismiss uncalled.
    _mostFrequentRewardWatched = false;
    _rewardedOpen = false;
    _rewardGraceUntil = -1;
    if (RewardCompleted) {
        const auto callback = RewardCompleted;
        callback(false);
        RewardCompleted = nullptr;
    }
    RestartGap();
    _recheckingTimer = adsSettings->AdsCheckingTime;
}

void AdsManager::PauseAdButtonCheck(float pauseTime) {
    CanCheckAdButtonAdAvailability = false;
    Invoke("EnableAdButtonAdAvailabilityCheck", pauseTime,
           [this] { EnableAdButtonAdAvailabilityCheck(); });
}

void AdsManager::EnableAdButtonAdAvailabilityCheck() {
    CanCheckAdButtonAdAvailability = true;
}

// ---- banners -----------------------------------------------------------------------------

void AdsManager::ShowBanner() {
    if (!Live("AdsManager::ShowBanner")) return;
    if (BlockBanner) {
        Log("Banner is blocked");
        return;
    }
    Log("AdsManager: ShowBanner Called");
    if (AdsRemoved) {
        Log("AdsManager: Ads Removed, Hiding Banner");
        HideBanner();
        return;
    }
    // A loaded AppLovin banner comes first. When AdMob has to stand in, AppLovin is asked to load
    // as well, so that a later call can switch to it. With neither loaded, the calls are counted,
    // and the third in a row requests an AdMob banner.
    if (applovin && applovin->BannerLoaded) {
        applovin->ShowBanner();
        bannerShowCounter = 0;
        Log("AdsManager: Showing Applovin Banner");
    } else if (admob && admob->BannerLoaded) {
        bannerShowCounter = 0;
        if (applovin) applovin->LoadBanner();
        admob->ShowBanner();
        Log("AdsManager: Calling Admob Banner");
    } else {
        if (applovin) applovin->LoadBanner();
        ++bannerShowCounter;
        if (applovin && applovin->BannerLoaded) return;
        if (bannerShowCounter >= 3 && admob && !admob->BannerLoaded) {
            bannerShowCounter = 0;
            admob->RequestBanner();
        }
    }
}

void AdsManager::HideBanner() {
    if (!Live("AdsManager::HideBanner")) return;
    // Both networks are handled because ShowBanner may have used either one. A collapsible AdMob
    // banner is destroyed here and not just hidden.
    if (applovin && applovin->BannerLoaded) applovin->HideBanner();
    if (admob && admob->BannerLoaded) {
        if (adsSettings->useAdmobCollapsableBanner)
            admob->DestroyCollapibleBanner();
        else
            admob->HideBanner();
    }
}

void AdsManager::HideAndBlockBanner() {
    // ShowBanner tests this flag, so later calls, including those made by HideMrec and
    // AppOpenDismissed, have no effect until it is cleared.
    BlockBanner = true;
    HideBanner();
}

void AdsManager::DestroyBanner() {
    if (!Live("AdsManager::DestroyBanner")) return;
    if (adsSettings->bannerAdSdkType == AdSdkType::Applovin) {
        if (applovin) applovin->DestroyBanner();
    } else if (admob) {
        if (adsSettings->useAdmobCollapsableBanner)
            admob->DestroyCollapibleBanner();
        else
            admob->DestroyBanner();
    }
}

void AdsManager::RepositionBanner(sdk::admob::AdPosition newbannerPos,
                                  sdk::applovin::BannerPosition MAxbanner) {
    if (!Live("AdsManager::RepositionBanner")) return;
    // A network is moved only if its banner is loaded and the position differs from the stored
    // one. The adapter call carries no position, so the settings are written first.
    if (admob && admob->BannerLoaded && newbannerPos != adsSettings->admobBannerPos) {
        adsSettings->admobBannerPos = newbannerPos;
        admob->RepositionBanner();
    }
    if (applovin && applovin->BannerLoaded && MAxbanner != adsSettings->applovinBannerPos) {
        adsSettings->applovinBannerPos = MAxbanner;
        applovin->RepositionBanner();
    }
}

void AdsManager::CheckShowBannerOnLoad() {
    if (!Live("AdsManager::CheckShowBannerOnLoad")) return;
    if (adsSettings->showBannerOnLoad) ShowBanner();
}

// ---- MRECs -------------------------------------------------------------------------------

void AdsManager::ShowMrec() {
    if (!Live("AdsManager::ShowMrec")) return;
    if (AdsRemoved) {
        HideMrec();
        return;
    }
    // Follows the same order as ShowBanner, with its own counter. While neither MREC is loaded,
    // the first and second calls just ask AppLovin to load; the third also requests one from AdMob
    // and sets the count back to zero.
    if (applovin && applovin->MrecLoaded) {
        MrecShowCounter = 0;
        applovin->ShowMrec();
        Log("AdsManager: Showing Applovin Mrec");
    } else if (admob && admob->MrecLoaded) {
        MrecShowCounter = 0;
        if (applovin) applovin->LoadMrec();
        admob->ShowMrec();
        Log("AdsManager: Showing Admob Mrec");
    } else {
        if (applovin) applovin->LoadMrec();
        ++MrecShowCounter;
        if (applovin && applovin->MrecLoaded) return;
        if (admob && !admob->MrecLoaded && MrecShowCounter >= 3) {
            MrecShowCounter = 0;
            admob->RequestMrec();
        }
    }
}

void AdsManager::HideMrec() {
    if (!Live("AdsManager::HideMrec")) return;
    if (applovin && applovin->MrecLoaded) applovin->HideMrec();
    if (admob && admob->MrecLoaded) admob->HideMrec();
    // The banner comes back once the MREC is gone. If ads are removed, ShowBanner turns this into
    // a hide, unless the banner is blocked and it returns earlier.
    if (BannerIsVisible || adsSettings->showBannerOnLoad) ShowBanner();
}

void AdsManager::DestroyMrec() {
    if (!Live("AdsManager::DestroyMrec")) return;
    if (adsSettings->mrecAdSdkType == AdSdkType::Admob) {
        if (admob) admob->DestroyMrec();
    } else if (applovin) {
        applovin->DestroyMrec();
    }
}

void AdsManager::RepositionMrec(sdk::admob::AdPosition newPos,
                                sdk::applovin::AdViewPosition MAxMrec) {
    if (!Live("AdsManager::RepositionMrec")) return;
    if (admob && admob->MrecLoaded && newPos != adsSettings->admobMrecPos) {
        adsSettings->admobMrecPos = newPos;
        admob->RepositionMrec();
    }
    if (applovin && applovin->MrecLoaded && MAxMrec != adsSettings->applovinMrecPos) {
        adsSettings->applovinMrecPos = MAxMrec;
        applovin->RepositionMrec();
    }
}

void AdsManager::HideAllBanners(bool applyPreviousStatus, bool callFromAppOpen) {
    if (!Live("AdsManager::HideAllBanners")) return;
    // Read before the adapters are called, since hiding may change these flags. With
    // applyPreviousStatus they are put back, so AppOpenDismissed can still tell that a banner was
    // up and show it again.
    const bool bannerWasVisible = BannerIsVisible;
    const bool mrecWasVisible = MrecIsVisible;
    if (adsSettings->bannerAdSdkType != AdSdkType::Admob) {
        if (applovin) applovin->HideBanner();
    } else if (admob) {
        if (adsSettings->useAdmobCollapsableBanner)
            admob->DestroyCollapibleBanner();
        else
            admob->HideBanner();
    }
    if (adsSettings->mrecAdSdkType == AdSdkType::Admob) {
        if (admob) admob->HideMrec();
    } else if (applovin) {
        applovin->HideMrec();
    }
    if (applyPreviousStatus) {
        BannerIsVisible = bannerWasVisible;
        MrecIsVisible = mrecWasVisible;
    }
    // From here on OnApplicationPause ignores pauses and resumes, until ReleaseAppOpenAgain clears
    // the flag.
    if (callFromAppOpen) ShowingAppOpen = true;
}

// ---- app-open ----------------------------------------------------------------------------

void AdsManager::OnApplicationPause(bool paused) {
    if (!adsSettings || _duplicate) return;
    // Skips the first 3 seconds of the run, and the pause and resume that an app-open ad may cause
    // itself, which would otherwise ask for another ad.
    if (engine::Time::time() < 3.f || ShowingAppOpen) return;
    Log(std::string("Application Paused: ") + (paused ? "True" : "False"));
    if (!paused) ShowAppOpen();
}

void AdsManager::ShowAppOpen() {
    if (!Live("AdsManager::ShowAppOpen")) return;
    if (AdsRemoved) {
        if (!_canShowNextAppOpen) _canShowNextAppOpen = true;
        return;
    }
    // The flag works as a skip for one call. After an interstitial clears it, the first resume
    // merely sets it again, and the second one asks AdMob for the ad.
    if (_canShowNextAppOpen) {
        Log("AdsManager: ShowApp open Called");
        Log("AdsManager: Calling admob ShowAppOpen");
        if (admob) admob->ShowAppOpen();
    } else {
        _canShowNextAppOpen = true;
    }
}

void AdsManager::BlockNextAppOpen() {
    _canShowNextAppOpen = false;
}

void AdsManager::CheckFirstTimeAppOpen() {
    if (!Live("AdsManager::CheckFirstTimeAppOpen")) return;
    if (!_showAppOpenOnLoad) return;
    // Used up by the first call, whether or not an ad follows. If the splash screen is no longer
    // loading by then, the app-open ad on load is skipped for this run.
    _showAppOpenOnLoad = false;
    if (SplashScreenManager::isLoading) {
        ShowAppOpen();
        SplashScreenManager::FillImmediately();
    }
}

void AdsManager::AppOpenDismissed() {
    if (!Live("AdsManager::AppOpenDismissed")) return;
    Log("Ads Manager: App open Dismissed");
    if (BannerIsVisible) ShowBanner();
    // ShowingAppOpen stays set for 5 more seconds, so a resume that comes with the close opens no
    // second ad. Cancelling first leaves one pending release, and a repeated dismissal starts the
    // 5 seconds afresh.
    CancelInvoke("ReleaseAppOpenAgain");
    Invoke("ReleaseAppOpenAgain", 5.f, [this] { ReleaseAppOpenAgain(); });
}

void AdsManager::AppOpenFailedToShow() {
    if (!Live("AdsManager::AppOpenFailedToShow")) return;
    // Nothing came on screen, so there is no dismissal to wait for.
    CancelInvoke("ReleaseAppOpenAgain");
    // Released at once, without the 5 second wait. The release that may have been pending is
    // already cancelled, so it cannot clear the flag in the middle of a later app-open ad.
    ReleaseAppOpenAgain();
    if (BannerIsVisible) ShowBanner();
}

void AdsManager::ReleaseAppOpenAgain() {
    ShowingAppOpen = false;
}

}  // namespace Monetization::AdsManagement
