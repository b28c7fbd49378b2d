// The AdMob adapter: waterfalls over the ad unit lists, the app-open retry budget, the
// collapsible banner, consent, and the hand-over of the SDK's callbacks to the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "monetization/ads/MainThreadCheck.h"
#include "sdk/admob/BannerView.h"
#include "sdk/applovin/MaxSdk.h"
#include "sdk/sim/AdScreen.h"
#include "tests/monetization/ads/AdsFixture.h"

namespace adstest {
namespace {

using sdk::sim::AdScreen;

// AdMob alone: MAX stays off on a 1 GB device.
class AdmobTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        engine::SystemInfo::SetSystemMemorySizeOverride(900);
    }
    // Every load of these units fails with no fill.
    void Failing(std::initializer_list<std::string> units) {
        for (const auto& u : units) sim.admob.units[u].failError = 3;
        ApplySim();
    }
    std::vector<std::string> LoadsOf(std::string_view name, std::string_view kind = "load") {
        std::vector<std::string> units;
        for (const auto& r : Records("adnetwork", kind, name)) units.push_back(Param(r, "adUnit"));
        return units;
    }
};

TEST_F(AdmobTest, BannerWaterfallWalksTheListThenGivesUp) {
    settings.bannerIds = {"b0", "b1", "b2"};
    Failing({"b0"});
    StartUp();
    EXPECT_TRUE(Logged("Admob: Creating Banner, index: 0"));
    EXPECT_TRUE(Logged("Admob: Creating Banner, index: 1"));
    EXPECT_EQ(LoadsOf("admob/banner", "load_failed"), std::vector<std::string>{"b0"});
    EXPECT_EQ(LoadsOf("admob/banner"), std::vector<std::string>{"b1"});
    EXPECT_TRUE(admob->BannerLoaded);
    EXPECT_EQ(admob->bannerIndex(), 1);
    Relaunch();

    settings.bannerIds = {"b0", "b1", "b2"};
    Failing({"b0", "b1", "b2"});
    StartUp();
    EXPECT_EQ(LoadsOf("admob/banner", "load_failed"), (std::vector<std::string>{"b0", "b1", "b2"}));
    EXPECT_FALSE(Logged("Admob: Creating Banner, index: 3"));
    EXPECT_EQ(admob->bannerIndex(), 0);
    EXPECT_EQ(admob->bannerView(), nullptr);
    EXPECT_FALSE(admob->BannerLoaded);
    Seconds(5);
    EXPECT_EQ(Records("adnetwork", "load_failed", "admob/banner").size(),
              3u);  // no retry by itself
}

TEST_F(AdmobTest, InterstitialWaterfallStartsAgainFromTheFirstUnitOnTheNextAsk) {
    settings.interstitialIds = {"i0", "i1", "i2"};
    Failing({"i0", "i1", "i2"});
    StartUp();
    EXPECT_EQ(LoadsOf("admob/interstitial", "load_failed"),
              (std::vector<std::string>{"i0", "i1", "i2"}));
    EXPECT_EQ(admob->interIndex(), 0);
    EXPECT_FALSE(admob->HasInterstitial(false));
    Seconds(2);
    EXPECT_EQ(Records("adnetwork", "load_failed", "admob/interstitial").size(),
              3u);  // false never loads
    ClearCaptures();
    EXPECT_FALSE(admob->HasInterstitial(true));
    Seconds(2);
    EXPECT_EQ(LoadsOf("admob/interstitial", "load_failed"),
              (std::vector<std::string>{"i0", "i1", "i2"}));
}

TEST_F(AdmobTest, MrecAndRewardedWaterfalls) {
    settings.mrecIds = {"m0", "m1"};
    settings.rewardedIds = {"r0", "r1", "r2"};
    Failing({"m0", "m1", "r0", "r1"});
    StartUp();
    EXPECT_EQ(LoadsOf("admob/mrec", "load_failed"), (std::vector<std::string>{"m0", "m1"}));
    EXPECT_EQ(admob->mrecView(), nullptr);  // gave up: destroyed, index 0
    EXPECT_EQ(admob->mrecIndex(), 0);
    EXPECT_EQ(LoadsOf("admob/rewarded"), std::vector<std::string>{"r2"});
    EXPECT_TRUE(admob->HasRewarded(false));
}

TEST_F(AdmobTest, AppOpenRetriesElevenLoadsAtMostUntilAShowFindsNoAd) {
    settings.appOpenIds = {"a0", "a1"};
    Failing({"a0", "a1"});
    StartUp();
    Seconds(60);  // 11 loads of 0.4 s, 2 s apart
    EXPECT_EQ(LogCount("Admob: Loading App open"), 11u);
    EXPECT_EQ(LoadsOf("admob/appOpen", "load_failed"),
              (std::vector<std::string>{"a0", "a1", "a0", "a1", "a0", "a1", "a0", "a1", "a0", "a1",
                                        "a0"}));
    EXPECT_EQ(admob->currentAppOpenLoadingTry, 10);
    EXPECT_TRUE(Logged("Loading Next App open : Index: 1"));
    // A show that finds no ad resets the budget.
    admob->ShowAppOpen();
    EXPECT_TRUE(Logged("Admob: App open was null"));
    Seconds(60);
    EXPECT_EQ(LogCount("Admob: Loading App open"), 22u);
}

TEST_F(AdmobTest, AppOpenThatFailsToShowReleasesTheAppOpenRules) {
    engine::PlayerPrefs::SetInt("ShowAppOpenAfterwards", 1);
    sim.admob.appOpenExpiryHours = 0.0005;  // 1.8 s
    ApplySim();
    StartUp();
    engine().SetApplicationPause(true);
    engine().SetApplicationPause(false);  // the held ad has expired by now
    Frames(3);
    EXPECT_FALSE(AdScreen::FullScreenShowing());
    EXPECT_FALSE(AdsManager::ShowingAppOpen);
    EXPECT_TRUE(log().ContainsSubstring("Admob: App open failed to show: The ad has expired."));
    Seconds(3);  // LoadNextAppOpen, 2 s later, fetched a fresh one
    engine().SetApplicationPause(true);
    engine().SetApplicationPause(false);
    Frames(1);
    ASSERT_TRUE(AdScreen::FullScreen());
    EXPECT_EQ(AdScreen::FullScreen()->kind, sdk::sim::SurfaceKind::AppOpen);
}

TEST_F(AdmobTest, CollapsibleBannerReplacesItselfOnEveryShow) {
    settings.useAdmobCollapsableBanner = true;
    engine::SystemInfo::SetSystemMemorySizeOverride(4096);  // MAX runs, but makes no banner
    StartUp();
    EXPECT_TRUE(Logged("RequestCollapsableBanner"));
    EXPECT_TRUE(Logged("collapsible=>"));
    EXPECT_TRUE(Logged("admob: CollapsBanner Ad Loaded"));
    auto* first = admob->collapsableBannerView();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsShowingAd());  // loaded and shown at once
    EXPECT_TRUE(AdsManager::BannerIsVisible);
    EXPECT_EQ(sdk::applovin::MaxSdk::SurfaceIdOf(kMaxBanner), 0u);
    EXPECT_FALSE(applovin->BannerLoaded);
    const uint64_t firstSurface = first->SurfaceId();
    ClearCaptures();

    ads->ShowBanner();
    EXPECT_TRUE(Logged("Applovin: Loading Banner"));
    EXPECT_TRUE(Logged("AdsManager: Calling Admob Banner"));
    auto* second = admob->collapsableBannerView();
    ASSERT_TRUE(second);
    EXPECT_NE(second->SurfaceId(), firstSurface);
    EXPECT_FALSE(AdScreen::View(firstSurface));
    Seconds(1);
    EXPECT_TRUE(second->IsShowingAd());
    EXPECT_EQ(Count("firebase", "event", "adImpression_Show"), 1u);

    // Hiding a collapsible banner destroys it.
    ads->HideBanner();
    EXPECT_EQ(admob->collapsableBannerView(), nullptr);
    EXPECT_FALSE(admob->BannerLoaded);
}

TEST_F(AdmobTest, CollapsibleBannerLoadsExpandedAndRetriesFailuresAtOnce) {
    settings.useAdmobCollapsableBanner = true;
    sim.admob.collapseSeconds = 2;
    ApplySim();
    StartUp(1.0);
    auto* view = admob->collapsableBannerView();
    ASSERT_TRUE(view);
    auto surface = AdScreen::View(view->SurfaceId());
    ASSERT_TRUE(surface);
    ASSERT_EQ(surface->controls.size(), 1u);
    EXPECT_EQ(surface->controls[0].id, "collapse");
    Seconds(2.5);
    EXPECT_TRUE(AdScreen::View(view->SurfaceId())->controls.empty());  // collapsed by itself

    Relaunch();
    settings.useAdmobCollapsableBanner = true;
    sim.admob.units[kBanner].failError = 3;
    ApplySim();
    StartUp(3.0);
    // 0.4 s per attempt after the start at 0.2 s: five or six attempts, with no limit.
    const size_t failures = Records("adnetwork", "load_failed", "admob/banner").size();
    EXPECT_GE(failures, 5u);
    EXPECT_EQ(LogCount("RequestCollapsableBanner"), failures + 1);
}

// ---- consent -------------------------------------------------------------------------------

struct ConsentCase {
    const char* name;
    const char* geography;
    std::optional<int> updateError, formError;
    bool starts;
    const char* line;  // expected line ("" none)
};
void PrintTo(const ConsentCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsentTest : public AdmobTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, ConsentDecidesWhetherAdmobStarts) {
    const ConsentCase& c = GetParam();
    settings.showConsentMsg = true;
    sim.ump.geography = c.geography;
    sim.ump.updateError = c.updateError;
    sim.ump.formError = c.formError;
    ApplySim();
    StartUp(5);
    EXPECT_EQ(admob->isInitialized, c.starts);
    EXPECT_EQ(Logged("Admob: Initializing"), c.starts);
    EXPECT_TRUE(Logged(c.line)) << c.line;
    if (!c.starts) {
        // The facade's banner and MREC requests turn to AdMob after three misses of AppLovin's
        // (none on this device); AdMob, not started, requests nothing without consent.
        for (int i = 0; i < 4; ++i) {
            ads->ShowBanner();
            ads->ShowMrec();
        }
        Seconds(3);
        EXPECT_EQ(Records("adnetwork", "load").size(), 0u);
        EXPECT_EQ(Records("adnetwork", "load_failed").size(), 0u);
        EXPECT_TRUE(Logged("Admob: Not Initialized"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentTest,
    ::testing::Values(ConsentCase{"NotRequired", "NotEEA", std::nullopt, std::nullopt, true,
                                  "Debug Consent=>NotRequired"},
                      ConsentCase{"ObtainedInTheForm", "EEA", std::nullopt, std::nullopt, true,
                                  "Debug Consent=>Obtained"},
                      ConsentCase{"UpdateError", "NotEEA", 2, std::nullopt, false,
                                  "Network error: the consent information could not be fetched."},
                      ConsentCase{"FormError", "EEA", std::nullopt, 1, false, "Internal error."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdmobTest, TestAdsUseTheTestUnitsAndRegisterTheTestDevice) {
    settings.testAds = true;
    settings.interstitialIds = {"real-unit"};
    settings.showConsentMsg = true;
    settings.debugGeography = sdk::ump::DebugGeography::EEA;  // a test device's debug geography
    StartUp(5);
    EXPECT_TRUE(Logged("Debug Consent=>Obtained"));
    EXPECT_EQ(LoadsOf("admob/interstitial"), std::vector<std::string>{kInter});
    EXPECT_EQ(LoadsOf("admob/mrec"), std::vector<std::string>{kBanner});  // the banner test unit
}

// ---- threads -------------------------------------------------------------------------------

TEST_F(AdmobTest, SdkCallbacksRunOffTheMainThreadAndTheAdapterHandsThemOver) {
    StartUp();
    std::atomic<int> offMain{0}, onMain{0};
    admob->RequestBanner();
    admob->bannerView()->OnBannerAdLoaded.Add(
        [&] { (engine::MainThread::IsMainThread() ? onMain : offMain)++; });
    ClearCaptures();
    Seconds(1);
    EXPECT_EQ(offMain, 1);
    EXPECT_EQ(onMain, 0);
    // The adapter's own handler did its work on the main thread: the report and the hide.
    EXPECT_TRUE(Logged("admob: Banner Ad Loaded"));
    EXPECT_FALSE(admob->bannerView()->IsShowingAd());
    EXPECT_EQ(Count("firebase", "event", "adImpression_Load"), 1u);

    // A whole run of every kind of ad touches nothing off the main thread.
    ads->ShowBanner();
    ads->ShowMrec();
    ads->adsGapOver = true;
    ads->PlayInterstitialAd("retry");
    RunUntilNoFullScreen();
    ads->PlayRewardedAd([](bool) {}, "RewardedCashAd");
    RunUntilNoFullScreen();
    EXPECT_EQ(Monetization::AdsManagement::OffMainThreadCalls(), 0u);
}

// The SDK's callbacks run while the main thread is busy with its frames: every ad still ends
// once, and nothing of the game is touched off the main thread.
TEST_F(AdmobTest, CallbacksRunningWhileTheMainThreadIsBusyStillEndEveryAdOnce) {
    sim.admob.concurrentCallbacks = true;
    sim.admob.eventJitterSeconds = 0.5;
    ApplySim();
    struct Busy : engine::MonoBehaviour {
        void Update() override { std::this_thread::sleep_for(std::chrono::microseconds(300)); }
    };
    engine::GameObject::Create("busy")->AddComponent<Busy>();
    StartUp(5);
    int dismissed = 0;
    ads->onInterstitialDismiss.AddListener([&] { ++dismissed; });
    ads->ShowBanner();
    std::vector<bool> calls;
    for (int i = 0; i < 3; ++i) {
        Seconds(1.5);
        ads->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "RewardedCashAd");
        RunUntilNoFullScreen();
        Seconds(AdsManager::kLateRewardGraceSeconds + 0.5);
        ads->adsGapOver = true;
        ads->PlayInterstitialAd("retry");
        RunUntilNoFullScreen();
        Seconds(1);
    }
    EXPECT_EQ(calls, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(dismissed, 3);
    EXPECT_FALSE(ads->RewardCompleted);
    EXPECT_EQ(Monetization::AdsManagement::OffMainThreadCalls(), 0u);
}

TEST_F(AdmobTest, TouchingTheFacadeOffTheMainThreadIsCaught) {
    StartUp();
    std::thread([this] { ads->InterstitialDismissed(); }).join();
    EXPECT_EQ(Monetization::AdsManagement::OffMainThreadCalls(), 1u);
    EXPECT_TRUE(Logged("AdsManager::InterstitialDismissed ran off the main thread"));
}

TEST_F(AdmobTest, ARefreshedBannerStaysOnScreen) {
    sim.admob.bannerRefreshSeconds = 2;
    ApplySim();
    StartUp();
    ads->ShowBanner();
    Frames(2);
    ASSERT_TRUE(admob->bannerView() && admob->bannerView()->IsShowingAd());
    Seconds(4.5);
    EXPECT_EQ(Count("adnetwork", "refresh", "admob/banner"), 2u);
    EXPECT_TRUE(admob->bannerView()->IsShowingAd());
    EXPECT_TRUE(AdsManager::BannerIsVisible);
    EXPECT_EQ(Count("adnetwork", "impression", "admob/banner"), 3u);
}

// Fast taps and the facade's re-check ask for a rewarded ad while one is on screen: one load
// starts, it finishes during the show, and the shown ad keeps its close and its reward.
TEST_F(AdmobTest, ALoadFinishingWhileARewardedAdIsUpKeepsTheShownAd) {
    StartUp();
    ASSERT_EQ(LoadsOf("admob/rewarded").size(), 1u);
    std::vector<bool> calls;
    ads->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "RewardedCashAd");
    Frames(2);
    ASSERT_TRUE(admob->showingRewarded());
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(admob->HasRewarded(true));
        Frames(1);
    }
    EXPECT_TRUE(admob->loadingRewarded());
    Seconds(1);
    EXPECT_EQ(LoadsOf("admob/rewarded").size(), 2u);  // one load, however often asked
    EXPECT_TRUE(admob->showingRewarded());
    // The game is paused under the ad: the load's callback reaches the adapter when it resumes,
    // ahead of the close.
    RunUntilNoFullScreen();
    Seconds(AdsManager::kLateRewardGraceSeconds + 0.5);
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_FALSE(ads->RewardCompleted);
    EXPECT_FALSE(admob->showingRewarded());
    EXPECT_TRUE(admob->HasRewarded(false));
    // The close found an ad ready and loaded none; that ad serves the next request.
    EXPECT_EQ(LoadsOf("admob/rewarded").size(), 2u);
    ads->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "RewardedCashAd");
    RunUntilNoFullScreen();
    EXPECT_EQ(calls, (std::vector<bool>{true, true}));
}

TEST_F(AdmobTest, ALoadFinishingWhileAnInterstitialIsUpKeepsTheShownAd) {
    StartUp();
    int dismissed = 0;
    ads->onInterstitialDismiss.AddListener([&] { ++dismissed; });
    ads->adsGapOver = true;
    ads->PlayInterstitialAd("retry");
    Frames(2);
    ASSERT_TRUE(admob->showingInterstitial());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(admob->HasInterstitial(true));
    EXPECT_TRUE(admob->loadingInterstitial());
    Seconds(1);
    EXPECT_EQ(LoadsOf("admob/interstitial").size(), 2u);
    EXPECT_TRUE(admob->showingInterstitial());
    RunUntilNoFullScreen();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(settings.interstitialGap, 10);  // the close reached the facade
    EXPECT_TRUE(admob->HasInterstitial(false));
    EXPECT_EQ(Count("adnetwork", "close", "admob/interstitial"), 1u);
}

}  // namespace
}  // namespace adstest
