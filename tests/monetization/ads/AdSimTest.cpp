// The simulated ad SDKs on their own: load results and error codes, the callback threads,
// full-screen ads on the phone's screen, banner positions, consent, and their configuration.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/admob/BannerView.h"
#include "sdk/admob/FullScreenAd.h"
#include "sdk/admob/MobileAds.h"
#include "sdk/applovin/MaxSdk.h"
#include "sdk/common/SdkSetup.h"
#include "sdk/common/SimConfig.h"
#include "sdk/sim/AdScreen.h"
#include "sdk/sim/AdSimConfig.h"
#include "sdk/sim/AdSimSystem.h"
#include "sdk/sim/LoadOutcomes.h"
#include "sdk/sim/SimScheduler.h"
#include "sdk/ump/ConsentInformation.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace sdk;
using sdk::sim::AdScreen;

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<testsupport::TestEngine>();
        engine::PlayerPrefs::OpenInMemory();
        sim::AdSimSystem::Install(engine_->engine());
        s = sim::AdSimSettings::Defaults();
        for (auto* n : {&s.admob, &s.applovin}) {
            n->initSeconds = 0.1;
            n->loadSeconds = 0.5;
            n->fullScreen.interstitialSeconds = 4;
            n->fullScreen.rewardedSeconds = 8;
            n->fullScreen.skipAfterSeconds = 0;
        }
        Apply();
    }
    void TearDown() override { engine_.reset(); }
    void Apply() { sim::Configure(s); }
    void Frames(int n) { engine_->Frames(n); }
    void Seconds(double t) { engine_->Seconds(t); }
    engine::Engine& engine() { return engine_->engine(); }

    // Loads an interstitial and steps until the callback ran; returns the ad (or the error).
    std::shared_ptr<admob::InterstitialAd> LoadInterstitial(
        const std::string& unit, std::optional<admob::LoadAdError>* error = nullptr) {
        std::shared_ptr<admob::InterstitialAd> result;
        std::atomic<bool> done{false};
        std::optional<admob::LoadAdError> err;
        admob::InterstitialAd::Load(
            unit, {},
            [&](std::shared_ptr<admob::InterstitialAd> ad, std::optional<admob::LoadAdError> e) {
                result = ad;
                err = e;
                done = true;
            });
        for (int i = 0; i < 600 && !done; ++i) Frames(1);
        EXPECT_TRUE(done);
        if (error) *error = err;
        return result;
    }

    sim::AdSimSettings s;
    std::unique_ptr<testsupport::TestEngine> engine_;
};

// Counts the game's frames: it stops while a full-screen ad pauses the application.
class FrameCounter : public engine::MonoBehaviour {
public:
    int updates = 0;
    std::vector<bool> pauses;
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// ---- loads ---------------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    std::string unit;
    bool offline;
    double fillRate;
    std::optional<int> failError;
    int expectedCode;  // -1: the ad loads
};
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class AdmobLoadTest : public SimTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AdmobLoadTest, ReportsTheSdkErrorCodes) {
    const LoadCase& c = GetParam();
    s.admob.fillRate = c.fillRate;
    s.admob.failError = c.failError;
    Apply();
    if (c.offline)
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    std::optional<admob::LoadAdError> error;
    auto ad = LoadInterstitial(c.unit, &error);
    if (c.expectedCode < 0) {
        ASSERT_TRUE(ad);
        EXPECT_FALSE(error);
        EXPECT_TRUE(ad->CanShowAd());
    } else {
        EXPECT_FALSE(ad);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetCode(), c.expectedCode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdmobLoadTest,
    ::testing::Values(LoadCase{"Fills", "unit-a", false, 1.0, std::nullopt, -1},
                      LoadCase{"EmptyUnitIsInvalid", "", false, 1.0, std::nullopt, 1},
                      LoadCase{"OfflineIsNetwork", "unit-a", true, 1.0, std::nullopt, 2},
                      LoadCase{"NoFill", "unit-a", false, 0.0, std::nullopt, 3},
                      LoadCase{"InjectedInternal", "unit-a", false, 1.0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimTest, LoadTimeIsTheConfiguredRealTime) {
    s.admob.units["slow-unit"].loadSeconds = 3.0;
    Apply();
    std::atomic<bool> done{false};
    admob::InterstitialAd::Load("slow-unit", {}, [&](auto, auto) { done = true; });
    Seconds(2.8);
    EXPECT_FALSE(done);
    Seconds(0.3);
    EXPECT_TRUE(done);
}

TEST_F(SimTest, FillIsSeededPerUnitAndUnitsDoNotDisturbEachOther) {
    s.admob.fillRate = 0.5;
    s.admob.seed = 7;
    const sim::LoadErrorCodes codes{1, 2, 3};
    auto draw = [&](const std::string& unit) {
        return !sim::LoadOutcomes::Next("admob", unit, s.admob, codes).error.has_value();
    };
    std::vector<bool> alone, interleaved;
    for (int i = 0; i < 200; ++i) alone.push_back(draw("unit-a"));
    sim::LoadOutcomes::Reset();
    for (int i = 0; i < 200; ++i) {
        interleaved.push_back(draw("unit-a"));
        draw("unit-b");
    }
    EXPECT_EQ(alone, interleaved);
    const auto fills = std::count(alone.begin(), alone.end(), true);
    EXPECT_GT(fills, 70);
    EXPECT_LT(fills, 130);

    sim::LoadOutcomes::Reset();
    s.admob.seed = 8;
    std::vector<bool> other;
    for (int i = 0; i < 200; ++i) other.push_back(draw("unit-a"));
    EXPECT_NE(alone, other);
}

// The program's seed reaches the fills through the SDK configuration, not a global: a network
// without a seed of its own draws from the run's seed.
TEST_F(SimTest, TheRunSeedFromTheCommandLineDrivesTheFills) {
    s.admob.fillRate = 0.5;
    ASSERT_EQ(s.admob.seed, 0u);
    auto fills = [&](uint32_t seed) {
        engine::LaunchOptions launch;
        launch.seed = seed;
        std::vector<std::string> errors;
        EXPECT_TRUE(sdk::ConfigureFromCommandLine(sdk::OptionsFromLaunch(launch, ""), errors));
        sim::LoadOutcomes::Reset();
        std::vector<bool> out;
        for (int i = 0; i < 64; ++i)
            out.push_back(!sim::LoadOutcomes::Next("admob", "unit-a", s.admob, {1, 2, 3}).error);
        return out;
    };
    const std::vector<bool> first = fills(5);
    EXPECT_EQ(fills(5), first);
    EXPECT_NE(fills(6), first);
}

// A windowed run has a viewer who closes ads; with --autoplay the bot plays and ads close by
// their policy, as in headless runs.
TEST(SimRunTest, AutoplayFromTheCommandLineClosesAdsWithoutAViewer) {
    engine::StaticReset::ResetAll();
    {
        engine::EngineConfig config;
        config.headless = false;
        engine::Engine windowed(config);
        EXPECT_FALSE(AdScreen::Unattended());
        engine::LaunchOptions launch;
        launch.autoplay = true;
        std::vector<std::string> errors;
        ASSERT_TRUE(sdk::ConfigureFromCommandLine(sdk::OptionsFromLaunch(launch, ""), errors));
        EXPECT_TRUE(AdScreen::Unattended());
    }
    engine::StaticReset::ResetAll();
}

// ---- threads -------------------------------------------------------------------------------

TEST_F(SimTest, AdmobCallbacksArriveOffTheMainThreadAndTheExecutorHandsOver) {
    std::mutex m;
    std::vector<std::string> offMain;  // callbacks that ran on another thread
    auto note = [&](const char* what) {
        std::lock_guard lock(m);
        if (!engine::MainThread::IsMainThread()) offMain.push_back(what);
    };
    std::atomic<bool> initialised{false};
    admob::MobileAds::Initialize([&](const admob::InitializationStatus&) {
        note("init");
        initialised = true;
    });
    auto ad = LoadInterstitial("unit-a");
    ASSERT_TRUE(ad);
    EXPECT_TRUE(initialised);
    bool executedOnMain = false;
    ad->OnAdFullScreenContentOpened.Add([&] {
        note("opened");
        admob::MobileAdsEventExecutor::ExecuteInUpdate(
            [&] { executedOnMain = engine::MainThread::IsMainThread(); });
    });
    ad->OnAdPaid.Add([&](const admob::AdValue&) { note("paid"); });
    ad->OnAdFullScreenContentClosed.Add([&] { note("closed"); });
    ad->Show();
    Seconds(6);
    EXPECT_EQ(offMain, (std::vector<std::string>{"init", "opened", "paid", "closed"}));
    EXPECT_TRUE(executedOnMain);
}

// ---- full-screen ads -----------------------------------------------------------------------

TEST_F(SimTest, FullScreenAdPausesTheGameWhileRealTimeGoesOn) {
    auto* counter = engine::GameObject::Create("Counter")->AddComponent<FrameCounter>();
    auto ad = LoadInterstitial("unit-a");
    ASSERT_TRUE(ad);
    ad->Show();
    EXPECT_FALSE(engine().applicationPaused());  // it opens at the end of the frame
    Frames(1);
    ASSERT_TRUE(engine().applicationPaused());
    const int before = counter->updates;
    const double realBefore = engine::Time::realtimeSinceStartup();
    Frames(60);
    EXPECT_EQ(counter->updates, before);
    EXPECT_NEAR(engine::Time::realtimeSinceStartup() - realBefore, 1.0, 1e-6);
    Seconds(4);  // 4 s on screen plus the end card
    EXPECT_FALSE(engine().applicationPaused());
    EXPECT_EQ(counter->pauses, (std::vector<bool>{true, false}));
    Frames(1);
    EXPECT_GT(counter->updates, before);
}

TEST_F(SimTest, FullScreenAdsAreSingleUseAndOneAtATime) {
    auto first = LoadInterstitial("unit-a");
    auto second = LoadInterstitial("unit-b");
    ASSERT_TRUE(first && second);
    std::atomic<int> firstFailure{-1}, secondFailure{-1};
    first->OnAdFullScreenContentFailed.Add(
        [&](const admob::AdError& e) { firstFailure = e.GetCode(); });
    second->OnAdFullScreenContentFailed.Add(
        [&](const admob::AdError& e) { secondFailure = e.GetCode(); });
    first->Show();
    EXPECT_FALSE(first->CanShowAd());
    second->Show();  // while the first is up
    Frames(2);
    EXPECT_EQ(secondFailure, static_cast<int>(admob::FullScreenErrorCode::AppNotInForeground));
    Seconds(6);
    first->Show();  // used already
    Frames(2);
    EXPECT_EQ(firstFailure, static_cast<int>(admob::FullScreenErrorCode::AdReused));
    EXPECT_TRUE(second->CanShowAd());  // the refused show did not use it
}

TEST_F(SimTest, AppOpenAdExpiresAfterItsTime) {
    s.admob.appOpenExpiryHours = 0.01;  // 36 s
    Apply();
    std::shared_ptr<admob::AppOpenAd> ad;
    admob::AppOpenAd::Load("app-open", {}, [&](auto a, auto) { ad = a; });
    Seconds(1);
    ASSERT_TRUE(ad);
    Seconds(30);
    EXPECT_TRUE(ad->CanShowAd());
    Seconds(6);
    EXPECT_FALSE(ad->CanShowAd());
    std::atomic<int> code{-1};
    ad->OnAdFullScreenContentFailed.Add([&](const admob::AdError& e) { code = e.GetCode(); });
    ad->Show();
    Frames(2);
    EXPECT_EQ(code, static_cast<int>(admob::FullScreenErrorCode::AdNotReady));
    EXPECT_FALSE(AdScreen::FullScreenShowing());
}

struct RewardCase {
    const char* name;
    sim::RewardTiming timing;
    sim::ClosePolicy policy;
    double closeAfter;
    std::vector<std::string> expected;
};
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

class RewardTimingTest : public SimTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTimingTest, RewardComesAsConfigured) {
    const RewardCase& c = GetParam();
    s.admob.fullScreen.rewardTiming = c.timing;
    s.admob.fullScreen.closePolicy = c.policy;
    s.admob.fullScreen.closeAfterSeconds = c.closeAfter;
    Apply();
    std::shared_ptr<admob::RewardedAd> ad;
    admob::RewardedAd::Load("rewarded", {}, [&](auto a, auto) { ad = a; });
    Seconds(1);
    ASSERT_TRUE(ad);
    std::mutex m;
    std::vector<std::string> trace;
    auto note = [&](const char* what) {
        std::lock_guard lock(m);
        trace.push_back(what);
    };
    ad->OnAdFullScreenContentClosed.Add([&] { note("closed"); });
    ad->Show([&](const admob::Reward& r) {
        EXPECT_EQ(r.Amount, 10);
        note("reward");
    });
    Seconds(12);
    EXPECT_EQ(trace, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardTimingTest,
    ::testing::Values(
        RewardCase{"BeforeClose",
                   sim::RewardTiming::BeforeClose,
                   sim::ClosePolicy::Watch,
                   0,
                   {"reward", "closed"}},
        RewardCase{"AfterClose",
                   sim::RewardTiming::AfterClose,
                   sim::ClosePolicy::Watch,
                   0,
                   {"closed", "reward"}},
        RewardCase{"Never", sim::RewardTiming::Never, sim::ClosePolicy::Watch, 0, {"closed"}},
        RewardCase{
            "ClosedEarly", sim::RewardTiming::BeforeClose, sim::ClosePolicy::Early, 3, {"closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimTest, OverlayShowsCountdownAndItsCloseControlWorks) {
    s.admob.fullScreen.closePolicy = sim::ClosePolicy::Manual;
    s.admob.fullScreen.skipAfterSeconds = 2;
    Apply();
    auto ad = LoadInterstitial("unit-a");
    ASSERT_TRUE(ad);
    std::atomic<int> clicks{0}, closes{0};
    ad->OnAdClicked.Add([&] { ++clicks; });
    ad->OnAdFullScreenContentClosed.Add([&] { ++closes; });
    ad->Show();
    Frames(1);
    auto shown = AdScreen::FullScreen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->label, "AdMob interstitial");
    EXPECT_EQ(shown->network, "AdMob");
    ASSERT_EQ(shown->controls.size(), 1u);
    const auto close = shown->controls[0];
    EXPECT_FALSE(close.enabled);
    EXPECT_EQ(close.text, "Close in 2");
    // A tap on the disabled control changes nothing; one on the ad is a click.
    EXPECT_TRUE(AdScreen::Click(close.rect.x + 1, close.rect.y + 1));
    EXPECT_TRUE(AdScreen::Click(shown->rect.width / 2, shown->rect.height / 2));
    Seconds(3);
    shown = AdScreen::FullScreen();
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->secondsLeft, 1.0, 0.05);
    EXPECT_TRUE(shown->controls[0].enabled);
    Seconds(5);  // manual: the finished ad waits for its close control
    ASSERT_TRUE(AdScreen::FullScreen());
    const auto r = AdScreen::FullScreen()->controls[0].rect;
    EXPECT_TRUE(AdScreen::Click(r.x + r.width / 2, r.y + r.height / 2));
    Frames(2);
    EXPECT_FALSE(AdScreen::FullScreenShowing());
    EXPECT_FALSE(engine().applicationPaused());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closes, 1);
}

// ---- banners -------------------------------------------------------------------------------

TEST_F(SimTest, AdmobBannerViewsSitAtTheirPositions) {
    engine::Screen::SetResolution(540, 960);
    engine::Screen::SetDpi(240);  // density 1.5
    admob::BannerView view("banner", admob::AdSize::Banner(), admob::AdPosition::Top);
    view.LoadAd({});
    Seconds(1);
    ASSERT_TRUE(view.IsShowingAd());  // a loaded view is on screen until hidden
    struct Expect {
        admob::AdPosition pos;
        float x, y;
    };
    // 320 x 50 dp = 480 x 75 px on 540 x 960.
    for (const Expect& e :
         {Expect{admob::AdPosition::Top, 30, 885}, Expect{admob::AdPosition::Bottom, 30, 0},
          Expect{admob::AdPosition::TopLeft, 0, 885}, Expect{admob::AdPosition::TopRight, 60, 885},
          Expect{admob::AdPosition::BottomLeft, 0, 0},
          Expect{admob::AdPosition::BottomRight, 60, 0},
          Expect{admob::AdPosition::Center, 30, 442.5f}}) {
        view.SetPosition(e.pos);
        auto surface = AdScreen::View(view.SurfaceId());
        ASSERT_TRUE(surface);
        EXPECT_FLOAT_EQ(surface->rect.x, e.x) << static_cast<int>(e.pos);
        EXPECT_FLOAT_EQ(surface->rect.y, e.y) << static_cast<int>(e.pos);
        EXPECT_FLOAT_EQ(surface->rect.width, 480);
        EXPECT_FLOAT_EQ(surface->rect.height, 75);
    }
    view.Hide();
    EXPECT_FALSE(view.IsShowingAd());
    view.Show();
    EXPECT_TRUE(view.IsShowingAd());
    view.Destroy();
    EXPECT_FALSE(AdScreen::View(view.SurfaceId()));
}

TEST_F(SimTest, MaxViewsMoveAcrossTheirNinePositions) {
    engine::Screen::SetResolution(540, 960);
    engine::Screen::SetDpi(240);
    applovin::MaxSdk::SetSdkKey("key");
    applovin::MaxSdk::InitializeSdk();
    Seconds(0.5);
    ASSERT_TRUE(applovin::MaxSdk::IsInitialized());
    applovin::MaxSdk::CreateMRec("mrec", applovin::AdViewPosition::Centered);
    applovin::MaxSdk::LoadMRec("mrec");
    Seconds(1);
    const uint64_t id = applovin::MaxSdk::SurfaceIdOf("mrec");
    EXPECT_FALSE(AdScreen::ViewVisible(id));  // MAX views wait for ShowMRec
    applovin::MaxSdk::ShowMRec("mrec");
    EXPECT_TRUE(AdScreen::ViewVisible(id));
    // 300 x 250 dp = 450 x 375 px.
    const float xs[] = {0, 45, 90, 45, 0, 90, 0, 45, 90};
    const float ys[] = {585, 585, 585, 292.5f, 292.5f, 292.5f, 0, 0, 0};
    for (int p = 0; p < 9; ++p) {
        applovin::MaxSdk::UpdateMRecPosition("mrec", static_cast<applovin::AdViewPosition>(p));
        auto surface = AdScreen::View(id);
        ASSERT_TRUE(surface);
        EXPECT_FLOAT_EQ(surface->rect.x, xs[p]) << p;
        EXPECT_FLOAT_EQ(surface->rect.y, ys[p]) << p;
    }
    applovin::MaxSdk::DestroyMRec("mrec");
    EXPECT_FALSE(AdScreen::View(id));
}

// ---- MAX -----------------------------------------------------------------------------------

TEST_F(SimTest, MaxDeliversOnTheMainThreadAndNotWhilePaused) {
    applovin::MaxSdk::SetSdkKey("key");
    std::vector<std::string> trace;
    bool offMain = false;
    applovin::MaxSdkCallbacks::OnSdkInitializedEvent.Add([&](const auto&) {
        offMain |= !engine::MainThread::IsMainThread();
        trace.push_back("init");
    });
    applovin::MaxSdkCallbacks::Interstitial::OnAdLoadedEvent.Add(
        [&](const std::string& unit, const auto& info) {
            offMain |= !engine::MainThread::IsMainThread();
            trace.push_back("loaded " + unit + " " + info.NetworkName);
        });
    applovin::MaxSdk::InitializeSdk();
    Seconds(0.5);
    applovin::MaxSdk::LoadInterstitial("inter");
    engine().SetApplicationPause(true);
    Seconds(2);  // due while paused: held for the game's next frame
    EXPECT_EQ(trace, (std::vector<std::string>{"init"}));
    engine().SetApplicationPause(false);
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"init", "loaded inter AppLovin"}));
    EXPECT_FALSE(offMain);
    EXPECT_TRUE(applovin::MaxSdk::IsInterstitialReady("inter"));
}

TEST_F(SimTest, MaxErrorCodesAndDisplayFailures) {
    applovin::MaxSdk::SetSdkKey("key");
    applovin::MaxSdk::InitializeSdk();
    Seconds(0.5);
    std::vector<int> codes;
    applovin::MaxSdkCallbacks::Rewarded::OnAdLoadFailedEvent.Add(
        [&](const std::string&, const auto& e) { codes.push_back(static_cast<int>(e.Code)); });
    auto load = [&](double fill, std::optional<int> fail) {
        s.applovin.fillRate = fill;
        s.applovin.failError = fail;
        Apply();
        applovin::MaxSdk::LoadRewardedAd("rewarded");
        Seconds(1);
    };
    load(0, std::nullopt);
    load(1, -5001);
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    load(1, std::nullopt);
    EXPECT_EQ(codes, (std::vector<int>{204, -5001, -1009}));

    int displayCode = 0;
    applovin::MaxSdkCallbacks::Rewarded::OnAdDisplayFailedEvent.Add(
        [&](const std::string&, const auto& e, const auto&) {
            displayCode = static_cast<int>(e.Code);
        });
    applovin::MaxSdk::ShowRewardedAd("rewarded");
    Frames(2);
    EXPECT_EQ(displayCode, static_cast<int>(applovin::MaxErrorCode::FullscreenAdNotReady));
}

TEST_F(SimTest, MaxDoesNotStartWithoutAnSdkKey) {
    engine::LogCapture log;
    bool started = false;
    applovin::MaxSdkCallbacks::OnSdkInitializedEvent.Add([&](const auto&) { started = true; });
    applovin::MaxSdk::InitializeSdk();
    Seconds(2);
    EXPECT_FALSE(started);
    EXPECT_TRUE(log.Contains("MAX: no SDK key was set; the SDK does not start"));
}

// ---- consent -------------------------------------------------------------------------------

TEST_F(SimTest, ConsentCanRequestAdsOnlyAfterAnUpdate) {
    EXPECT_FALSE(ump::ConsentInformation::CanRequestAds());
    std::optional<std::optional<ump::FormError>> result;
    ump::ConsentInformation::Update({}, [&](std::optional<ump::FormError> e) { result = e; });
    EXPECT_FALSE(ump::ConsentInformation::CanRequestAds());
    Seconds(0.5);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_EQ(ump::ConsentInformation::ConsentStatus(), ump::ConsentStatus::NotRequired);
    EXPECT_TRUE(ump::ConsentInformation::CanRequestAds());
}

TEST_F(SimTest, ConsentErrorsCanBeInjected) {
    s.ump.updateError = 2;
    Apply();
    std::optional<std::optional<ump::FormError>> update;
    ump::ConsentInformation::Update({}, [&](std::optional<ump::FormError> e) { update = e; });
    Seconds(0.5);
    ASSERT_TRUE(update && *update);
    EXPECT_EQ((*update)->ErrorCode, 2);
    EXPECT_FALSE(ump::ConsentInformation::CanRequestAds());

    s.ump.updateError.reset();
    s.ump.formError = 1;
    Apply();
    ump::ConsentInformation::Update({}, [](auto) {});
    Seconds(0.5);
    std::optional<std::optional<ump::FormError>> form;
    ump::ConsentForm::LoadAndShowConsentFormIfRequired(
        [&](std::optional<ump::FormError> e) { form = e; });
    Seconds(0.5);
    ASSERT_TRUE(form && *form);
    EXPECT_EQ((*form)->ErrorCode, 1);
}

TEST_F(SimTest, ConsentGivenInTheFormIsKeptBetweenRuns) {
    testsupport::TempDir dir;
    engine::PlayerPrefs::Open(dir.File("prefs.db"));
    s.ump.geography = "EEA";
    s.ump.formSeconds = 1;
    Apply();
    ump::ConsentInformation::Update({}, [](auto) {});
    Seconds(0.5);
    EXPECT_EQ(ump::ConsentInformation::ConsentStatus(), ump::ConsentStatus::Required);
    EXPECT_FALSE(ump::ConsentInformation::CanRequestAds());
    bool dismissed = false;
    ump::ConsentForm::LoadAndShowConsentFormIfRequired([&](auto e) { dismissed = !e; });
    Frames(1);
    auto form = AdScreen::FullScreen();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->kind, sim::SurfaceKind::ConsentForm);
    EXPECT_FALSE(engine().applicationPaused());  // a dialog, not an ad
    Seconds(1.5);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(ump::ConsentInformation::ConsentStatus(), ump::ConsentStatus::Obtained);

    // The next run starts from the stored answer and needs no form.
    engine_.reset();
    engine_ = std::make_unique<testsupport::TestEngine>();
    sim::AdSimSystem::Install(engine());
    Apply();
    EXPECT_FALSE(ump::ConsentInformation::CanRequestAds());
    EXPECT_EQ(ump::ConsentInformation::ConsentStatus(), ump::ConsentStatus::Obtained);
    ump::ConsentInformation::Update({}, [](auto) {});
    Seconds(0.5);
    EXPECT_TRUE(ump::ConsentInformation::CanRequestAds());
    EXPECT_EQ(ump::ConsentInformation::ConsentStatus(), ump::ConsentStatus::Obtained);
    engine::PlayerPrefs::OpenInMemory();
}

// ---- configuration -------------------------------------------------------------------------

TEST_F(SimTest, SectionsOfTheSimFileAndCommandLineOverridesAreRead) {
    std::vector<std::string> errors;
    const std::string text = R"({
        "admob": {"profile": "slowfill", "fillRate": 0.25, "units": {"u/1": {"failError": 3}},
                  "fullScreen": {"closePolicy": "early", "closeAfterSeconds": 2}},
        "applovin": {"networks": ["Mintegral"], "paid": {"rewarded": 0.5}},
        "ump": {"geography": "EEA", "formAnswer": "decline"}
    })";
    ASSERT_TRUE(sdk::SimConfig::Current().LoadText(
        text, "sdk_sim.json", {"applovin.failError=-5001", "admob.fullScreen.rewardTiming=never"},
        errors))
        << (errors.empty() ? "" : errors[0]);
    const auto& cfg = sim::Settings();
    EXPECT_DOUBLE_EQ(cfg.admob.loadSeconds, 12);  // from the profile
    EXPECT_DOUBLE_EQ(cfg.admob.fillRate, 0.25);
    EXPECT_EQ(cfg.admob.FailErrorFor("u/1"), 3);
    EXPECT_EQ(cfg.admob.FailErrorFor("other"), std::nullopt);
    EXPECT_EQ(cfg.admob.fullScreen.closePolicy, sim::ClosePolicy::Early);
    EXPECT_EQ(cfg.admob.fullScreen.rewardTiming, sim::RewardTiming::Never);
    EXPECT_EQ(cfg.applovin.networks, std::vector<std::string>{"Mintegral"});
    EXPECT_DOUBLE_EQ(cfg.applovin.PaidFor("rewarded", 0), 0.5);
    EXPECT_EQ(cfg.applovin.failError, -5001);
    EXPECT_EQ(cfg.ump.geography, "EEA");
    EXPECT_EQ(cfg.ump.formAnswer, "decline");
}

TEST_F(SimTest, BadSimSettingsAreReportedWithTheirPlaceAndChangeNothing) {
    std::vector<std::string> errors;
    const std::string text = R"({
        "admob": {"fillRate": 2, "fullScreen": {"closePolicy": "later", "rewardedSecond": 3}},
        "applovin": {"failError": "none", "paid": {"rewarded": -1}, "currency": "dollars"},
        "ump": {"geography": "Mars"}
    })";
    EXPECT_FALSE(sdk::SimConfig::Current().LoadText(text, "sdk_sim.json", {}, errors));
    auto has = [&](const std::string& part) {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("sdk_sim.json: /admob/fillRate:"));
    EXPECT_TRUE(has("sdk_sim.json: /admob/fullScreen/closePolicy:"));
    EXPECT_TRUE(has("sdk_sim.json: /admob/fullScreen/rewardedSecond: unknown setting"));
    EXPECT_TRUE(has("sdk_sim.json: /applovin/failError:"));
    EXPECT_TRUE(has("sdk_sim.json: /applovin/paid/rewarded:"));
    EXPECT_TRUE(has("sdk_sim.json: /applovin/currency: \"dollars\" is not a currency code"));
    EXPECT_TRUE(has("sdk_sim.json: /ump/geography:"));
    EXPECT_DOUBLE_EQ(sim::Settings().admob.fillRate, 1.0);
}

TEST_F(SimTest, ShippedSimFileIsValid) {
    std::vector<std::string> errors;
    EXPECT_TRUE(
        sdk::SimConfig::Current().Load(testsupport::SourceDir() + "/data/sdk_sim.json", {}, errors))
        << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(sim::Settings().admob.fullScreen.closePolicy, sim::ClosePolicy::Watch);
    EXPECT_FALSE(sim::Settings().applovin.requireSdkKey);
}

// Banners and MRECs on screen load a new ad every bannerRefreshSeconds, each with its own
// impression; a hidden one waits.
TEST_F(SimTest, BannersRefreshWhileOnScreen) {
    s.admob.bannerRefreshSeconds = 5;
    s.applovin.bannerRefreshSeconds = 5;
    Apply();
    std::atomic<int> admobLoads{0}, admobPaid{0};
    admob::BannerView view("banner", admob::AdSize::Banner(), admob::AdPosition::Bottom);
    view.OnBannerAdLoaded.Add([&] { ++admobLoads; });
    view.OnAdPaid.Add([&](const admob::AdValue&) { ++admobPaid; });
    int maxLoads = 0, maxPaid = 0;
    using B = applovin::MaxSdkCallbacks::Banner;
    B::OnAdLoadedEvent.Add([&](const std::string&, const auto&) { ++maxLoads; });
    B::OnAdRevenuePaidEvent.Add([&](const std::string&, const auto&) { ++maxPaid; });
    applovin::MaxSdk::SetSdkKey("key");
    applovin::MaxSdk::InitializeSdk();
    Seconds(0.5);
    applovin::MaxSdk::CreateBanner("max-banner", applovin::BannerPosition::TopCenter);
    applovin::MaxSdk::LoadBanner("max-banner");
    view.LoadAd({});
    Seconds(1);
    view.Show();
    applovin::MaxSdk::ShowBanner("max-banner");
    Seconds(0.5);
    EXPECT_EQ(admobLoads, 1);
    EXPECT_EQ(maxLoads, 1);
    Seconds(10.5);  // two refreshes each
    EXPECT_EQ(admobLoads, 3);
    EXPECT_EQ(admobPaid, 3);
    EXPECT_EQ(maxLoads, 3);
    EXPECT_EQ(maxPaid, 3);
    EXPECT_TRUE(view.IsShowingAd());
    // Hidden, they keep their ad and do not refresh.
    view.Hide();
    applovin::MaxSdk::HideBanner("max-banner");
    Seconds(12);
    EXPECT_EQ(admobLoads, 3);
    EXPECT_EQ(maxLoads, 3);
    view.Show();
    Seconds(5.5);
    EXPECT_EQ(admobLoads, 4);
    // Under a full-screen ad nobody sees the banner: no refresh and no paid impression until
    // the ad has closed.
    auto inter = LoadInterstitial("inter");
    ASSERT_TRUE(inter);
    s.admob.fullScreen.interstitialSeconds = 12;
    Apply();
    const int paidBefore = admobPaid;
    inter->Show();
    Seconds(11);
    EXPECT_TRUE(AdScreen::FullScreen());
    EXPECT_EQ(admobLoads, 4);
    EXPECT_EQ(admobPaid, paidBefore);
    Seconds(7);
    EXPECT_FALSE(AdScreen::FullScreen());
    EXPECT_EQ(admobLoads, 5);
    EXPECT_EQ(admobPaid, paidBefore + 1);
    applovin::MaxSdkCallbacks::ClearAll();
}

// With a jitter, events come in other orders than they were raised in: over a few ads the
// reward sent before the close sometimes arrives after it, on both networks.
TEST_F(SimTest, EventJitterVariesTheOrderOfRewardAndClose) {
    for (auto* n : {&s.admob, &s.applovin}) {
        n->eventJitterSeconds = 1.0;
        n->fullScreen.rewardedSeconds = 3;
        n->fullScreen.lingerSeconds = 0.2;
    }
    Apply();
    std::mutex m;
    std::vector<std::string> trace;
    auto note = [&](const char* what) {
        std::lock_guard lock(m);
        trace.push_back(what);
    };
    using R = applovin::MaxSdkCallbacks::Rewarded;
    R::OnAdReceivedRewardEvent.Add([&](const std::string&, const auto&, const auto&) {
        note("reward");
    });
    R::OnAdHiddenEvent.Add([&](const std::string&, const auto&) { note("closed"); });
    applovin::MaxSdk::SetSdkKey("key");
    applovin::MaxSdk::InitializeSdk();
    Seconds(2);
    std::set<std::vector<std::string>> admobOrders, maxOrders;
    for (int i = 0; i < 12; ++i) {
        trace.clear();
        std::shared_ptr<admob::RewardedAd> ad;
        admob::RewardedAd::Load("r", {}, [&](auto a, auto) { ad = a; });
        Seconds(3);
        ASSERT_TRUE(ad);
        ad->OnAdFullScreenContentClosed.Add([&] { note("closed"); });
        ad->Show([&](const admob::Reward&) { note("reward"); });
        Seconds(6);
        admobOrders.insert(trace);

        trace.clear();
        applovin::MaxSdk::LoadRewardedAd("r");
        Seconds(3);
        ASSERT_TRUE(applovin::MaxSdk::IsRewardedAdReady("r"));
        applovin::MaxSdk::ShowRewardedAd("r");
        Seconds(6);
        maxOrders.insert(trace);
    }
    const std::set<std::vector<std::string>> both = {{"reward", "closed"}, {"closed", "reward"}};
    EXPECT_EQ(admobOrders, both);
    EXPECT_EQ(maxOrders, both);
    applovin::MaxSdkCallbacks::ClearAll();
}

// With concurrentCallbacks the frame does not wait: a callback runs on while the main thread
// goes on with its frames.
TEST_F(SimTest, ConcurrentAdmobCallbacksRunWhileTheMainThreadGoesOn) {
    std::atomic<bool> release{false}, done{false};
    auto blocking = [&] {
        while (!release) std::this_thread::yield();
        done = true;
    };
    s.admob.concurrentCallbacks = true;
    Apply();
    sim::SimScheduler::After(0, sim::Delivery::Worker, blocking);
    Frames(3);  // would never return if the frame waited for the callback
    EXPECT_FALSE(done);
    release = true;
    for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(done);

    // Waiting (the default), the callback has returned when the frame does.
    s.admob.concurrentCallbacks = false;
    Apply();
    done = false;
    std::atomic<bool> sawMain{false};
    sim::SimScheduler::After(0, sim::Delivery::Worker, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sawMain = engine::MainThread::IsMainThread();
        done = true;
    });
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(sawMain);
}

// Every fault profile on the shipped settings file: the profile's settings lay over the file's
// (the file names every key a profile sets), and a rewarded ad of that network shows the effect.
struct ProfileCase {
    const char* profile;
    bool fills;                  // a load fills at all
    double fillsWithinSeconds;   // and by when
    std::vector<std::string> trace;  // the shown ad's reward and close, in order
    int admobError = 0, maxError = 0;  // the load's error code when it does not fill
};
void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.profile;
}

class ShippedProfileTest : public SimTest,
                           public ::testing::WithParamInterface<std::tuple<ProfileCase, bool>> {
};

TEST_P(ShippedProfileTest, ProfileChangesWhatTheNetworkDoes) {
    const auto& [c, max] = GetParam();
    const std::string net = max ? "applovin" : "admob";
    std::vector<std::string> errors;
    ASSERT_TRUE(sdk::SimConfig::Current().Load(testsupport::SourceDir() + "/data/sdk_sim.json",
                                               {net + ".profile=" + c.profile}, errors))
        << ::testing::PrintToString(errors);
    const auto& cfg = max ? sim::Settings().applovin : sim::Settings().admob;
    // Short enough that a missing reward is not made up by the 25 s rule.
    ASSERT_LT(cfg.fullScreen.rewardedSeconds, 25);

    std::mutex m;
    std::vector<std::string> trace;
    auto note = [&](std::string what) {
        std::lock_guard lock(m);
        trace.push_back(std::move(what));
    };
    std::shared_ptr<admob::RewardedAd> ad;
    bool maxReady = false;
    if (max) {
        using R = applovin::MaxSdkCallbacks::Rewarded;
        R::OnAdLoadedEvent.Add([&](const std::string&, const auto&) { maxReady = true; });
        R::OnAdLoadFailedEvent.Add([&](const std::string&, const auto& e) {
            note("error " + std::to_string(static_cast<int>(e.Code)));
        });
        R::OnAdReceivedRewardEvent.Add(
            [&](const std::string&, const auto&, const auto&) { note("reward"); });
        R::OnAdHiddenEvent.Add([&](const std::string&, const auto&) { note("closed"); });
        applovin::MaxSdk::SetSdkKey("key");
        applovin::MaxSdk::InitializeSdk();
        Seconds(cfg.initSeconds + 0.1);
        applovin::MaxSdk::LoadRewardedAd("r");
    } else {
        admob::RewardedAd::Load("r", {}, [&](auto a, auto error) {
            if (error) note("error " + std::to_string(error->GetCode()));
            ad = a;
        });
    }
    const double start = engine::Time::realtimeSinceStartup();
    auto loaded = [&] { return max ? maxReady : ad != nullptr; };
    while (!loaded() && trace.empty() && engine::Time::realtimeSinceStartup() - start < 20)
        Frames(1);
    if (!c.fills) {
        EXPECT_FALSE(loaded());
        EXPECT_EQ(trace, std::vector<std::string>{"error " +
                                                  std::to_string(max ? c.maxError : c.admobError)});
        applovin::MaxSdkCallbacks::ClearAll();
        return;
    }
    ASSERT_TRUE(loaded()) << ::testing::PrintToString(trace);
    EXPECT_LE(engine::Time::realtimeSinceStartup() - start, c.fillsWithinSeconds);
    EXPECT_GE(engine::Time::realtimeSinceStartup() - start, c.fillsWithinSeconds - 2);
    if (max) {
        applovin::MaxSdk::ShowRewardedAd("r");
    } else {
        ad->OnAdFullScreenContentClosed.Add([&] { note("closed"); });
        ad->Show([&](const admob::Reward&) { note("reward"); });
    }
    Seconds(cfg.fullScreen.rewardedSeconds + 2);
    EXPECT_EQ(trace, c.trace);
    applovin::MaxSdkCallbacks::ClearAll();
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ShippedProfileTest,
    ::testing::Combine(
        ::testing::Values(ProfileCase{"normal", true, 1.5, {"reward", "closed"}},
                          ProfileCase{"nofill", false, 0, {}, 3, 204},
                          ProfileCase{"slowfill", true, 12.5, {"reward", "closed"}},
                          ProfileCase{"failing", false, 0, {}, 2, -5001},
                          ProfileCase{"earlyclose", true, 1.5, {"closed"}},
                          ProfileCase{"norewards", true, 1.5, {"closed"}},
                          ProfileCase{"rewardafterclose", true, 1.5, {"closed", "reward"}}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).profile) +
               (std::get<1>(info.param) ? "_Max" : "_Admob");
    });

TEST_F(SimTest, AnExplicitSimKeyWinsOverTheProfile) {
    std::vector<std::string> errors;
    const std::string file = testsupport::SourceDir() + "/data/sdk_sim.json";
    ASSERT_TRUE(sdk::SimConfig::Current().Load(
        file, {"admob.fillRate=0.5", "admob.profile=nofill", "applovin.profile=failing",
               "applovin.failError=204", "admob.fullScreen.closeAfterSeconds=7",
               "admob.profile=earlyclose"},
        errors))
        << ::testing::PrintToString(errors);
    const auto& cfg = sim::Settings();
    // The last profile named is the one; its keys lose to the explicit ones.
    EXPECT_DOUBLE_EQ(cfg.admob.fillRate, 0.5);
    EXPECT_EQ(cfg.admob.fullScreen.closePolicy, sim::ClosePolicy::Early);
    EXPECT_DOUBLE_EQ(cfg.admob.fullScreen.closeAfterSeconds, 7);
    EXPECT_EQ(cfg.applovin.failError, 204);
    // A profile named in the file lays over the file's own keys too.
    ASSERT_TRUE(sdk::SimConfig::Current().LoadText(
        R"({"admob": {"profile": "nofill", "fillRate": 1.0}})", "x", {}, errors));
    EXPECT_DOUBLE_EQ(sim::Settings().admob.fillRate, 0);
    EXPECT_FALSE(sdk::SimConfig::Current().Load(file, {"admob.profile=sometimes"}, errors));
    ASSERT_FALSE(errors.empty());
    // The flag gave the name, so the message names the flag.
    EXPECT_EQ(errors.back().rfind("--sim admob.profile=sometimes: unknown value \"sometimes\"", 0),
              0u)
        << errors.back();
}

}  // namespace
