// The facade's rules: creation, the interstitial gap, interstitial refusals and network
// choice, rewarded outcomes, ads removed, the memory gate and the app-open rules.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "monetization/ads/MainThreadCheck.h"
#include "monetization/ads/SplashScreenManager.h"
#include "sdk/sim/AdScreen.h"
#include "tests/monetization/ads/AdsFixture.h"

namespace adstest {
namespace {

using sdk::sim::AdScreen;
using sdk::sim::SurfaceKind;

// An empty string stands for no full-screen ad, so comparing the result with "" also asserts that
// nothing is showing; InterstitialPriorityTest relies on this for its no-ad case.
std::string FullScreenNetwork() {
    auto s = AdScreen::FullScreen();
    return s ? s->network : "";
}

// ---- creation and the gap ------------------------------------------------------------------

class GapOnCreationTest : public AdsTest,
                          public ::testing::WithParamInterface<std::pair<int, int>> {};

// With the internet unreachable, start-up does not get as far as the networks, so the gap logic is
// tested without any ad being loaded. The correction must reach both the shared settings object
// and the timer that starts from it.
TEST_P(GapOnCreationTest, ShortGapsBecomeTwenty) {
    settings.interstitialGap = GetParam().first;
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    CreateAds();
    EXPECT_EQ(settings.interstitialGap, GetParam().second);
    // The test runs no frames of its own before this check, so the timer must still hold the whole
    // corrected gap.
    EXPECT_FLOAT_EQ(ads->adGapTimer, static_cast<float>(GetParam().second));
    EXPECT_FALSE(ads->adsGapOver);
}

// 15 and 16 sit on either side of the limit: a gap of 15 is replaced by 20, while 16 is kept even
// though it is shorter than the replacement.
INSTANTIATE_TEST_SUITE_P(Gaps, GapOnCreationTest,
                         ::testing::Values(std::pair{0, 20}, std::pair{15, 20}, std::pair{16, 16},
                                           std::pair{60, 60}));

struct BoundaryCase {
    const char* name;
    // Seconds left in the gap, written straight into the manager just before the counted frames.
    float timer;
    float timeScale;
    int frames;
    bool over;
};
void PrintTo(const BoundaryCase& c, std::ostream* os) {
    *os << c.name;
}

class GapBoundaryTest : public AdsTest, public ::testing::WithParamInterface<BoundaryCase> {};

// The gap counts as over when a frame leaves the timer between -1 and 0. A frame long enough to
// step across that whole window misses the end, and later frames only take the timer further below
// it.
TEST_P(GapBoundaryTest, GapEndsOnlyInsideMinusOneToZero) {
    const BoundaryCase& c = GetParam();
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    CreateAds();
    // The first frame runs before the timer is overwritten, so nothing done in that frame can
    // replace the value under test.
    Frames(1);
    ads->adGapTimer = c.timer;
    engine::Time::SetTimeScale(c.timeScale);
    Frames(c.frames);
    EXPECT_EQ(ads->adsGapOver, c.over) << "timer " << ads->adGapTimer;
}

// At 1/60 s a frame, 0.01 falls to about -0.007 in one frame, which is inside the window. From
// 1.0, 30 frames leave 0.5 and 61 frames leave about -0.017. At time scale 0 the 600 frames take
// nothing off, so the countdown follows scaled time.
INSTANTIATE_TEST_SUITE_P(
    Cases, GapBoundaryTest,
    ::testing::Values(BoundaryCase{"EndsAtZero", 0.01f, 1, 1, true},
                      BoundaryCase{"StillRunning", 1.0f, 1, 30, false},
                      BoundaryCase{"EndsAfterASecond", 1.0f, 1, 61, true},
                      // One frame of 1/60 s at time scale 100 takes the timer from 0.01 to -1.66.
                      BoundaryCase{"JumpPastMinusOneNeverEnds", 0.01f, 100, 1, false},
                      BoundaryCase{"JumpPastMinusOneStaysRunning", 0.01f, 100, 120, false},
                      BoundaryCase{"TimeScaleZeroHoldsIt", 0.5f, 0, 600, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AutoplayWithNothingLoadedRestartsTheGapWithoutItTheGapStaysOver) {
    for (bool autoplay : {true, false}) {
        settings.autoplayInterstitial = autoplay;
        // Set again on each pass because settings are shared and can be changed by the manager, as
        // the creation and dismissal tests show.
        settings.interstitialGap = 20;
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        CreateAds();
        Frames(1);
        // Less than one frame's worth of time, so the next frame takes the timer to about -0.012
        // and ends the gap.
        ads->adGapTimer = 0.005f;
        Frames(1);
        if (autoplay) {
            EXPECT_FALSE(ads->adsGapOver);
            // An exact 20 means the gap ended and was restarted in the same frame, with nothing
            // yet counted off the new one.
            EXPECT_FLOAT_EQ(ads->adGapTimer, 20.f);
        } else {
            EXPECT_TRUE(ads->adsGapOver);
            // Five seconds of frames show that without autoplay the manager leaves the gap over
            // until something else restarts it.
            Frames(300);
            EXPECT_TRUE(ads->adsGapOver);
        }
        Relaunch();
    }
}

TEST_F(AdsTest, AutoplayPlaysTheInterstitialAfterTheNotificationDelay) {
    settings.autoplayInterstitial = true;
    StartUp();
    int notified = 0;
    ads->beforeAutoInterstitialPlay.AddListener([&] { ++notified; });
    ads->playInterstitialAdAfterThisTime = true;
    // The delay between telling listeners and opening the ad. The frame that ends the gap fires
    // the event once, and the ad follows about a second later, which is why nothing is on screen
    // straight after the notification.
    ads->invokeGapBeforeAutoInterstitialPlay = 1.f;
    ads->adGapTimer = 0.005f;
    Frames(1);
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(AdScreen::FullScreenShowing());
    Seconds(1.1);
    EXPECT_EQ(FullScreenNetwork(), "AppLovin MAX");
    RunUntilNoFullScreen();
    // Autoplay goes out under its own placement, AutoAd, and the event is checked after the ad has
    // closed.
    EXPECT_EQ(FirebaseEvents("AdmobInterPlace_AutoAd"), 1u);
}

// ---- interstitials -------------------------------------------------------------------------

TEST_F(AdsTest, InterstitialRefusals) {
    StartUp();
    // Runs one refused request. The gap is marked as over each time so that it cannot be the
    // reason for the refusal. An empty line means the refusal is silent and skips the log check;
    // in either case no ad appears and no placement event is recorded.
    auto refused = [&](const char* line) {
        ClearCaptures();
        ads->adsGapOver = true;
        ads->PlayInterstitialAd("retry");
        Frames(1);
        EXPECT_FALSE(AdScreen::FullScreenShowing()) << line;
        if (*line) {
            EXPECT_TRUE(Logged(line));
        }
        EXPECT_EQ(FirebaseEvents("AdmobInterPlace_retry"), 0u);
    };
    AdsManager::BlockInterstitials = true;
    refused("Interstitial is blocked");
    // The flag is static and outlives the request, so it is cleared before the next case;
    // otherwise that case would be refused for the wrong reason.
    AdsManager::BlockInterstitials = false;
    AdsManager::AdsRemoved = true;
    refused("");
    AdsManager::AdsRemoved = false;
    ads->ResetAdTimer();  // the gap is running
    ClearCaptures();
    ads->PlayInterstitialAd("retry");
    Frames(1);
    EXPECT_FALSE(AdScreen::FullScreenShowing());
}

TEST_F(AdsTest, InterstitialNotAvailableStartsLoading) {
    // The arguments are AdMob first and then AppLovin, and true means that network has no ad to
    // give.
    NoFill(true, true);
    StartUp();
    // Start-up has already made loads that failed. Clearing the captures here leaves only the
    // loads caused by the request, so the counts of one below are exact.
    ClearCaptures();
    ads->adsGapOver = true;
    ads->PlayInterstitialAd("retry");
    EXPECT_TRUE(Logged("Interstitial is not a available"));
    Frames(1);
    EXPECT_FALSE(AdScreen::FullScreenShowing());
    Seconds(1);
    // Asking started a load on both networks.
    EXPECT_EQ(Count("adnetwork", "load_failed", "admob/interstitial"), 1u);
    EXPECT_EQ(Count("adnetwork", "load_failed", "applovin/interstitial"), 1u);
}

struct PriorityCase {
    const char* name;
    AdSdkType priority;
    // isAdmob is passed on to PlayInterstitialAd and limits the request to AdMob, overriding the
    // priority and ruling out the fallback.
    bool admobFills, maxFills, isAdmob;
    const char* expected;  // network on screen, "" for none
};
void PrintTo(const PriorityCase& c, std::ostream* os) {
    *os << c.name;
}

class InterstitialPriorityTest : public AdsTest,
                                 public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(InterstitialPriorityTest, PriorityWithFallback) {
    const PriorityCase& c = GetParam();
    settings.interstitialAdPriority = c.priority;
    // The case says which networks fill, while NoFill takes which ones do not, hence the
    // negations.
    NoFill(!c.admobFills, !c.maxFills);
    StartUp();
    ads->adGapTimer = -1;  // as the win panel ends the gap
    ads->adsGapOver = true;
    ads->PlayInterstitialAd("WinpanelAd", c.isAdmob);
    Frames(1);
    EXPECT_EQ(FullScreenNetwork(), c.expected);
    if (*c.expected) {
        EXPECT_FALSE(ads->adsGapOver);  // showing restarts the gap
        // The timer is back at the 30-second gap; the tolerance of 0.05 covers the frame of about
        // 0.017 s that has just run.
        EXPECT_NEAR(ads->adGapTimer, 30.f, 0.05f);
        // Opening an interstitial withdraws permission for the next app-open ad, so that the
        // return from this ad does not bring up another one.
        // ReturnFromAFullScreenAdConsumesTheAppOpenTurn checks that the return gives it back.
        EXPECT_FALSE(ads->_canShowNextAppOpen);
        RunUntilNoFullScreen();
        EXPECT_EQ(FirebaseEvents("AdmobInterPlace_WinpanelAd"), 1u);
    }
}

// In the fallback cases the preferred network is empty and the other serves the request.
// AdmobOnlyWithoutAdmob has a MAX ad ready and still shows nothing, because isAdmob is true;
// AdmobOnly shows AdMob although Applovin has priority.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialPriorityTest,
    ::testing::Values(
        PriorityCase{"ApplovinFirst", AdSdkType::Applovin, true, true, false, "AppLovin MAX"},
        PriorityCase{"AdmobFirst", AdSdkType::Admob, true, true, false, "AdMob"},
        PriorityCase{"FallbackToAdmob", AdSdkType::Applovin, true, false, false, "AdMob"},
        PriorityCase{"FallbackToApplovin", AdSdkType::Admob, false, true, false, "AppLovin MAX"},
        PriorityCase{"AdmobOnlyWithoutAdmob", AdSdkType::Applovin, false, true, true, ""},
        PriorityCase{"AdmobOnly", AdSdkType::Applovin, true, true, true, "AdMob"}),
    [](const auto& info) { return std::string(info.param.name); });

// The dismissal writes 10 into the shared settings in place of the configured 45, so later gaps in
// the same run start from 10 as well.
TEST_F(AdsTest, ClosingAnInterstitialSetsTheGapToTenForTheRun) {
    settings.interstitialGap = 45;
    StartUp();
    int dismissed = 0;
    ads->onInterstitialDismiss.AddListener([&] { ++dismissed; });
    ads->adsGapOver = true;
    // A scale other than 1 makes the final check meaningful: closing the ad must set the time
    // scale to 1, not put back the 0.5 that was in force before.
    engine::Time::SetTimeScale(0.5f);
    ads->PlayInterstitialAd("ReloadAd");
    RunUntilNoFullScreen();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(settings.interstitialGap, 10);
    EXPECT_FALSE(ads->adsGapOver);
    EXPECT_NEAR(ads->adGapTimer, 10.f, 0.1f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

// ---- rewarded ------------------------------------------------------------------------------

struct RewardedCase {
    const char* name;
    AdSdkType network;
    // Whether the simulated network reports the reward before the close, after it, or not at all.
    sdk::sim::RewardTiming timing;
    sdk::sim::ClosePolicy policy;
    // Seconds until the user closes the ad. It matters to the Early cases; the Watch cases pass 0.
    double closeAfter;
    double adSeconds;
    bool expected;
    // How often onRewardedDismiss must fire. It is 1 even where the reward and the close arrive as
    // separate reports or where no reward is paid.
    int dismissNotifications;
};
void PrintTo(const RewardedCase& c, std::ostream* os) {
    *os << c.name;
}

class RewardedOutcomeTest : public AdsTest, public ::testing::WithParamInterface<RewardedCase> {};

// A reward report pays whether it comes before or after the close. With no reward report, the time
// the ad was up decides: closing after 26 of 30 seconds still pays, closing after 10 does not.
TEST_P(RewardedOutcomeTest, CallbackGetsTheFirstCountedReport) {
    const RewardedCase& c = GetParam();
    // Both networks get the same behaviour, so the priority set below is the one thing that
    // decides which of them is exercised.
    for (auto* n : {&sim.admob, &sim.applovin}) {
        n->fullScreen.rewardTiming = c.timing;
        n->fullScreen.closePolicy = c.policy;
        n->fullScreen.closeAfterSeconds = c.closeAfter;
        n->fullScreen.rewardedSeconds = c.adSeconds;
    }
    ApplySim();
    settings.rewardedAdPriority = c.network;
    StartUp();
    int notified = 0;
    ads->onRewardedDismiss.AddListener([&] { ++notified; });
    std::vector<bool> calls;
    ads->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "RewardedCashAd");
    Frames(1);
    ASSERT_EQ(FullScreenNetwork(), c.network == AdSdkType::Admob ? "AdMob" : "AppLovin MAX");
    RunUntilNoFullScreen();
    Seconds(AdsManager::kLateRewardGraceSeconds + 0.5);  // an unrewarded close waits for it
    // Comparing the whole vector checks the number of calls as well as the value, so a second
    // answer would fail the test too.
    EXPECT_EQ(calls, std::vector<bool>{c.expected});
    EXPECT_EQ(notified, c.dismissNotifications);
    // The flag must be down again once the request is answered, or it could be carried into the
    // next one.
    EXPECT_FALSE(ads->RewardCompleted);
    // The event has the same prefix for both networks, so AdMob cases are counted under this name
    // too.
    EXPECT_EQ(FirebaseEvents("MaxRewaredRewardedCashAd"), 1u);
    EXPECT_EQ(Monetization::AdsManagement::OffMainThreadCalls(), 0u);
}

using sdk::sim::ClosePolicy;
using sdk::sim::RewardTiming;
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedOutcomeTest,
    ::testing::Values(RewardedCase{"AdmobRewardThenClose", AdSdkType::Admob,
                                   RewardTiming::BeforeClose, ClosePolicy::Watch, 0, 10, true, 1},
                      RewardedCase{"MaxRewardThenClose", AdSdkType::Applovin,
                                   RewardTiming::BeforeClose, ClosePolicy::Watch, 0, 10, true, 1},
                      // A reward the network sends after the close still pays, once.
                      RewardedCase{"AdmobCloseThenReward", AdSdkType::Admob,
                                   RewardTiming::AfterClose, ClosePolicy::Watch, 0, 10, true, 1},
                      RewardedCase{"MaxCloseThenReward", AdSdkType::Applovin,
                                   RewardTiming::AfterClose, ClosePolicy::Watch, 0, 10, true, 1},
                      RewardedCase{"AdmobClosedAfter26sUnrewarded", AdSdkType::Admob,
                                   RewardTiming::Never, ClosePolicy::Early, 26, 30, true, 1},
                      RewardedCase{"MaxClosedAfter26sUnrewarded", AdSdkType::Applovin,
                                   RewardTiming::Never, ClosePolicy::Early, 26, 30, true, 1},
                      RewardedCase{"AdmobClosedAfter10sUnrewarded", AdSdkType::Admob,
                                   RewardTiming::Never, ClosePolicy::Early, 10, 30, false, 1},
                      RewardedCase{"MaxClosedAfter10sUnrewarded", AdSdkType::Applovin,
                                   RewardTiming::Never, ClosePolicy::Early, 10, 30, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The reports an adapter can make for one shown ad, in every order a network may send them:
// the request is answered once, with true exactly when a reward came before the answer.
struct ReportOrder {
    const char* name;
    // Steps run in order with one frame after each, so neighbouring reports fall within the grace
    // period unless a "wait" separates them.
    std::vector<const char*> steps;  // "reward", "close", "wait" (past the grace period)
    std::vector<bool> calls;
};
void PrintTo(const ReportOrder& c, std::ostream* os) {
    *os << c.name;
}

class RewardedReportOrderTest : public AdsTest, public ::testing::WithParamInterface<ReportOrder> {
};

TEST_P(RewardedReportOrderTest, TheRequestIsAnsweredOnce) {
    for (auto* n : {&sim.admob, &sim.applovin})
        n->fullScreen.closePolicy = sdk::sim::ClosePolicy::Manual;  // the test sends the reports
    ApplySim();
    StartUp();
    int notified = 0;
    ads->onRewardedDismiss.AddListener([&] { ++notified; });
    std::vector<bool> calls;
    ads->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "UnlockVehicle");
    Frames(2);
    ASSERT_TRUE(AdScreen::FullScreenShowing());
    // The ad stays up (it pauses the game); the game's frames run on so that the reports below
    // are timed as after a close.
    engine().SetApplicationPause(false);
    // Copying each step into a std::string makes the comparisons below compare text; on the const
    // char* itself, == would compare pointers.
    for (std::string step : GetParam().steps) {
        if (step == "wait")
            Seconds(AdsManager::kLateRewardGraceSeconds + 0.2);
        else
            ads->OnRewardedAdDismissed(step == "reward");
        Frames(1);
    }
    // A close without a reward is answered when the grace period runs out, so the result is read
    // after that, even when the last step was "close".
    Seconds(AdsManager::kLateRewardGraceSeconds + 0.2);
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(ads->RewardCompleted);
    // The ad's own close, later, answers nothing more.
    AdScreen::CloseFullScreen();
    Seconds(AdsManager::kLateRewardGraceSeconds + 0.2);
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(notified, 1);
}

// In CloseThenReward the reward comes a frame after the close and still turns the answer to true.
// In RewardAfterTheGrace the wait has already produced false, and the late reward changes nothing.
// CloseTwiceThenReward shows that a repeated close neither answers early nor shuts out the reward.
INSTANTIATE_TEST_SUITE_P(
    Orders, RewardedReportOrderTest,
    ::testing::Values(ReportOrder{"RewardThenClose", {"reward", "close"}, {true}},
                      ReportOrder{"CloseThenReward", {"close", "reward"}, {true}},
                      ReportOrder{"CloseOnly", {"close"}, {false}},
                      ReportOrder{"RewardAfterTheGrace", {"close", "wait", "reward"}, {false}},
                      ReportOrder{"RewardTwice", {"reward", "reward", "close"}, {true}},
                      ReportOrder{"CloseTwice", {"close", "close"}, {false}},
                      ReportOrder{"CloseTwiceThenReward", {"close", "close", "reward"}, {true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, NoSecondRewardedAdStartsForTheRewardBeingPaid) {
    StartUp();
    std::vector<std::string> calls;
    // Records any answer to the second request, true or false, so the test can tell a dropped
    // request from one answered with false.
    std::function<void(bool)> again = [&](bool r) { calls.push_back(r ? "again true" : "again"); };
    ads->PlayRewardedAd(
        [&](bool r) {
            calls.push_back(r ? "first true" : "first false");
            // A tap handled inside the payment (the same frame) must not start a second ad.
            ads->PlayRewardedAd(again, "HOverboardAd");
        },
        "HOverboardAd");
    RunUntilNoFullScreen();
    // The nested request is dropped without its callback being run, so the first answer is the
    // sole entry. The manager therefore still counts as busy while it is calling the callback.
    EXPECT_EQ(calls, std::vector<std::string>{"first true"});
    EXPECT_TRUE(Logged("Already in a rewarded ad"));
    EXPECT_FALSE(AdScreen::FullScreenShowing());
    // Afterwards a new request is served as usual.
    Seconds(1);
    ads->PlayRewardedAd(again, "HOverboardAd");
    RunUntilNoFullScreen();
    EXPECT_EQ(calls, (std::vector<std::string>{"first true", "again true"}));
}

TEST_F(AdsTest, RewardedRefusedAtOnceWithoutInternetOrWithoutAnAd) {
    StartUp();
    // The connection is cut after start-up has had time to load ads, so the refusal comes from the
    // connection check and not from a lack of ads.
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    std::vector<bool> calls;
    ads->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "HOverboardAd");
    // No frame has run since the request: the callback is called from inside PlayRewardedAd
    // itself, and callers must be ready for that.
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_TRUE(Logged("Toast: No Internet Connection!"));
    EXPECT_FALSE(ads->RewardCompleted);
    Relaunch();

    NoFill(true, true);
    StartUp();
    calls.clear();
    ads->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "HOverboardAd");
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_TRUE(Logged("Toast: Sorry, No Ad is available right now"));
    EXPECT_FALSE(ads->RewardCompleted);
    Frames(1);
    EXPECT_FALSE(AdScreen::FullScreenShowing());
}

TEST_F(AdsTest, SecondRewardedRequestWhileOneIsInProgressIsIgnored) {
    StartUp();
    std::vector<std::string> calls;
    ads->PlayRewardedAd(
        [&](bool r) { calls.push_back(std::string("first ") + (r ? "true" : "false")); },
        "UnlockVehicle");
    // Made before any frame has run, so the manager must count itself busy from the first call and
    // not from the moment the ad appears. The ignored callback is never called.
    ads->PlayRewardedAd([&](bool) { calls.push_back("second"); }, "UnlockVehicle");
    EXPECT_TRUE(Logged("Already in a rewarded ad"));
    RunUntilNoFullScreen();
    EXPECT_EQ(calls, std::vector<std::string>{"first true"});
}

class RewardedShowFailureTest : public AdsTest, public ::testing::WithParamInterface<AdSdkType> {};

TEST_P(RewardedShowFailureTest, RewardedAdThatFailsToShowEndsTheRequest) {
    settings.rewardedAdPriority = GetParam();
    StartUp();
    // Something else is up when the ad should open, so the SDK reports a failed show.
    sdk::sim::AdScreen::FullScreenRequest other;
    other.network = "Other";
    other.policy = sdk::sim::ClosePolicy::Manual;
    // The blocking surface must not pause the application, because the frames that carry the
    // failed show back to the manager still have to run.
    other.pausesApplication = false;
    ASSERT_TRUE(AdScreen::PresentFullScreen(other));
    Frames(1);
    std::vector<bool> calls;
    // A value well below the full gap, so the later check for more than 29 can pass only if the
    // failure restarted the timer.
    ads->adGapTimer = 3;
    ads->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "Skeets");
    Frames(3);
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_FALSE(ads->RewardCompleted);
    EXPECT_FALSE(ads->adsGapOver);
    EXPECT_GT(ads->adGapTimer, 29.f);  // the gap restarted
    // The next request is served.
    AdScreen::CloseFullScreen();
    Seconds(2);
    ads->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "Skeets");
    Frames(1);
    EXPECT_EQ(FullScreenNetwork(), GetParam() == AdSdkType::Admob ? "AdMob" : "AppLovin MAX");
    RunUntilNoFullScreen();
    // One answer for each request: the failed show gives false, and the retry is watched to its
    // end and gives true.
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

INSTANTIATE_TEST_SUITE_P(Networks, RewardedShowFailureTest,
                         ::testing::Values(AdSdkType::Admob, AdSdkType::Applovin),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so the enum is turned into a plain word.
                             return info.param == AdSdkType::Admob ? "Admob" : "Applovin";
                         });

// ---- ads removed ---------------------------------------------------------------------------

TEST_F(AdsTest, AdsRemovedStopsEveryAdButRewarded) {
    // Stored before StartUp because the manager takes AdsRemoved from the preferences as it comes
    // up.
    engine::PlayerPrefs::SetInt("AdsRemoved", 1);
    // Marks this as a later launch. Without it the first return would show no app-open ad anyway,
    // and the test could not credit that to ads being removed.
    engine::PlayerPrefs::SetInt("ShowAppOpenAfterwards", 1);
    StartUp();
    EXPECT_TRUE(AdsManager::AdsRemoved);
    // Only the rewarded ad and the banner were requested from AdMob; MAX has no interstitials.
    EXPECT_EQ(Count("adnetwork", "load", "admob/rewarded"), 1u);
    EXPECT_EQ(Count("adnetwork", "load", "admob/banner"), 1u);
    EXPECT_EQ(Count("adnetwork", "load", "admob/interstitial"), 0u);
    EXPECT_EQ(Count("adnetwork", "load", "admob/appOpen"), 0u);
    EXPECT_EQ(Count("adnetwork", "load", "admob/mrec"), 0u);
    EXPECT_EQ(Count("adnetwork", "load", "applovin/interstitial"), 0u);

    ads->adsGapOver = true;
    ads->PlayInterstitialAd("retry");
    Frames(1);
    EXPECT_FALSE(AdScreen::FullScreenShowing());
    // Several returns are tried because one return can be used up without showing an ad, so a
    // single quiet one would prove little.
    for (int i = 0; i < 3; ++i) {
        engine().SetApplicationPause(true);
        engine().SetApplicationPause(false);
        Frames(1);
        EXPECT_FALSE(AdScreen::FullScreenShowing());
    }
    ClearCaptures();
    ads->ShowBanner();
    EXPECT_TRUE(Logged("AdsManager: Ads Removed, Hiding Banner"));
    EXPECT_FALSE(AdsManager::BannerIsVisible);
    ads->ShowMrec();
    EXPECT_FALSE(AdsManager::MrecIsVisible);

    std::vector<bool> calls;
    ads->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "PowerUpgradeAd");
    RunUntilNoFullScreen();
    EXPECT_EQ(calls, std::vector<bool>{true});
}

// ---- memory gate ---------------------------------------------------------------------------

struct MemoryCase {
    int megabytes;
    // Copied to showMediationOn2Gb, which lowers the amount of memory needed to start AppLovin.
    bool on2Gb;
    bool applovinStarts;
};
void PrintTo(const MemoryCase& c, std::ostream* os) {
    *os << c.megabytes << " MB" << (c.on2Gb ? " with showMediationOn2Gb" : "");
}

class MemoryGateTest : public AdsTest, public ::testing::WithParamInterface<MemoryCase> {};

// When memory is short, AppLovin stays off and the manager rewrites all four network choices in
// the shared settings to AdMob. When there is enough, they stay on Applovin. The log line must
// appear in exactly the first situation.
TEST_P(MemoryGateTest, ApplovinStartsOnlyWithEnoughMemory) {
    const MemoryCase& c = GetParam();
    // The override has to be in place before StartUp, since the decision is made while the SDKs
    // are being initialized.
    engine::SystemInfo::SetSystemMemorySizeOverride(c.megabytes);
    settings.showMediationOn2Gb = c.on2Gb;
    StartUp();
    EXPECT_EQ(applovin->isInitialized, c.applovinStarts);
    EXPECT_EQ(Logged("Not Enough Memory to Initialize Applovin, switching all priorities to Admob"),
              !c.applovinStarts);
    const AdSdkType expected = c.applovinStarts ? AdSdkType::Applovin : AdSdkType::Admob;
    EXPECT_EQ(settings.bannerAdSdkType, expected);
    EXPECT_EQ(settings.mrecAdSdkType, expected);
    EXPECT_EQ(settings.interstitialAdPriority, expected);
    EXPECT_EQ(settings.rewardedAdPriority, expected);
    EXPECT_TRUE(Logged("All SDKs Initialized"));
    // Everything is still served, from AdMob when MAX is off.
    ads->adsGapOver = true;
    ads->PlayInterstitialAd("retry");
    Frames(1);
    EXPECT_EQ(FullScreenNetwork(), c.applovinStarts ? "AppLovin MAX" : "AdMob");
}

// Without the flag 2048 MB is refused and 2150 MB accepted, so the limit lies between them. With
// the flag 1024 MB is enough but 900 MB is not. The cases pin down these ranges, not the exact
// limits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryGateTest,
    ::testing::Values(MemoryCase{900, false, false}, MemoryCase{900, true, false},
                      MemoryCase{2048, false, false}, MemoryCase{2048, true, true},
                      MemoryCase{1024, true, true}, MemoryCase{2150, false, true}));

TEST_F(AdsTest, StartUpWaitsForTheInternetInRealTime) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    CreateAds();
    engine::Time::SetTimeScale(0);  // real-time waits go on at time scale 0
    Seconds(5);
    EXPECT_EQ(LogCount("No Internet Re-Running Initialization"), 3u);  // at 0, 2 and 4 s
    EXPECT_FALSE(admob->isInitialized);
    engine::Application::SetInternetReachability(
        engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Retries come every two seconds, so the next is due at 6 s, one second into this wait, which
    // leaves about three seconds for both SDKs to come up. The time scale is still 0, so
    // initialization must not depend on scaled time either.
    Seconds(4);
    EXPECT_TRUE(admob->isInitialized);
    EXPECT_TRUE(applovin->isInitialized);
    EXPECT_TRUE(Logged("All SDKs Initialized"));
}

// ---- app-open ------------------------------------------------------------------------------

void PauseAndResume(AdsTest& t, engine::Engine& e) {
    // No frame runs between the pause and the resume, so the manager sees the whole round trip at
    // once; the callers then run a frame before looking for an ad.
    e.SetApplicationPause(true);
    e.SetApplicationPause(false);
    (void)t;
}

TEST_F(AdsTest, FirstLaunchEverShowsNoAppOpenOnTheFirstReturn) {
    StartUp();
    PauseAndResume(*this, engine());
    Frames(1);
    EXPECT_FALSE(AdScreen::FullScreenShowing());
    // The two log lines show that the pause and resume were handled. The missing ad is therefore
    // down to the first-launch rule and not to the event being ignored, and the next return shows
    // one.
    EXPECT_TRUE(Logged("Application Paused: True"));
    EXPECT_TRUE(Logged("Application Paused: False"));
    EXPECT_FALSE(Logged("AdsManager: ShowApp open Called"));
    PauseAndResume(*this, engine());
    Frames(1);
    auto s = AdScreen::FullScreen();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, SurfaceKind::AppOpen);
    EXPECT_TRUE(AdsManager::ShowingAppOpen);
}

TEST_F(AdsTest, PauseInTheFirstThreeSecondsIsIgnoredSilently) {
    engine::PlayerPrefs::SetInt("ShowAppOpenAfterwards", 1);
    // Stops at 2.5 s, inside the three-second window. The extra second further down takes the run
    // to about 3.5 s, where the same pause and resume does bring up an ad.
    StartUp(2.5);
    ClearCaptures();
    PauseAndResume(*this, engine());
    Frames(1);
    EXPECT_FALSE(AdScreen::FullScreenShowing());
    // The pause is dropped before it is even logged, unlike a first-launch return, which is logged
    // but shows nothing.
    EXPECT_FALSE(log().ContainsSubstring("Application Paused"));
    Seconds(1);
    PauseAndResume(*this, engine());
    Frames(1);
    EXPECT_TRUE(AdScreen::FullScreenShowing());
}

TEST_F(AdsTest, ShowingAppOpenHoldsForFiveSecondsAfterTheDismissal) {
    engine::PlayerPrefs::SetInt("ShowAppOpenAfterwards", 1);
    settings.showBannerOnLoad = false;
    StartUp();
    PauseAndResume(*this, engine());
    RunUntilNoFullScreen();
    EXPECT_TRUE(Logged("Ads Manager: App open Dismissed"));
    // The flag outlasts the ad itself. While it is up, further pauses and resumes are ignored
    // without a log line.
    EXPECT_TRUE(AdsManager::ShowingAppOpen);
    Seconds(2);  // the next app-open ad has loaded by now
    ClearCaptures();
    PauseAndResume(*this, engine());
    Frames(1);
    EXPECT_FALSE(AdScreen::FullScreenShowing());
    EXPECT_FALSE(log().ContainsSubstring("Application Paused"));
    // With the two seconds above this makes about 5.2 s since the dismissal, just past the
    // five-second hold.
    Seconds(3.2);
    EXPECT_FALSE(AdsManager::ShowingAppOpen);
    PauseAndResume(*this, engine());
    Frames(1);
    EXPECT_TRUE(AdScreen::FullScreenShowing());
}

TEST_F(AdsTest, ReturnFromAFullScreenAdConsumesTheAppOpenTurn) {
    engine::PlayerPrefs::SetInt("ShowAppOpenAfterwards", 1);
    StartUp();
    ads->adsGapOver = true;
    ads->PlayInterstitialAd("retry");
    RunUntilNoFullScreen();  // the ad's own pause and resume
    EXPECT_FALSE(AdScreen::FullScreenShowing());
    // The interstitial cleared this flag when it opened, and the return from it set the flag again
    // without showing an app-open ad. The next ordinary return is the one that shows it.
    EXPECT_TRUE(ads->_canShowNextAppOpen);
    PauseAndResume(*this, engine());
    Frames(1);
    ASSERT_TRUE(AdScreen::FullScreen());
    EXPECT_EQ(AdScreen::FullScreen()->kind, SurfaceKind::AppOpen);
}

class ShowOnLoadTest : public AdsTest, public ::testing::WithParamInterface<bool> {};

// The first app-open load hurries the splash on both kinds of launch. On a later launch the ad is
// shown at once; on the first launch ever the same call shows nothing and just permits one for the
// next return.
TEST_P(ShowOnLoadTest, FirstAppOpenLoadFillsTheSplashFast) {
    const bool laterLaunch = GetParam();
    if (laterLaunch) engine::PlayerPrefs::SetInt("ShowAppOpenAfterwards", 1);
    settings.showAppOpenOnLoad = true;
    // The splash exists before the ads object, so it is already there to be hurried when the
    // app-open ad finishes loading.
    auto* splash = engine::GameObject::Create("Splash")
                       ->AddComponent<Monetization::AdsManagement::SplashScreenManager>();
    CreateAds();
    Seconds(1.0);  // the app-open ad loads while the splash fills
    // Guards the checks below: they describe a load that finishes while the splash is still
    // filling, and would mean little if the splash were already done.
    ASSERT_TRUE(Monetization::AdsManagement::SplashScreenManager::isLoading);
    EXPECT_TRUE(splash->fillImmediately());
    // The request to show on load is used up by the first load, even on a first launch where no ad
    // appears.
    EXPECT_FALSE(ads->_showAppOpenOnLoad);
    auto s = AdScreen::FullScreen();
    if (laterLaunch) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->kind, SurfaceKind::AppOpen);
    } else {
        EXPECT_FALSE(s);
        EXPECT_TRUE(ads->_canShowNextAppOpen);  // set by this call, so the next return shows one
    }
}

INSTANTIATE_TEST_SUITE_P(Launches, ShowOnLoadTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "LaterLaunch" : "FirstLaunchEver";
                         });

}  // namespace
}  // namespace adstest
