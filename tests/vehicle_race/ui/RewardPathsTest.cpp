// What a rewarded ad pays in the race, whatever the network does: the multiplied reward is
// stored before any control can leave the win panel, the hover board is bought by one ad, the
// claim's decoration shows whether an ad can be had, and the autoplay bot claims at most once,
// gives up on an ad that does not pay and goes on racing. The ads run on the simulated
// networks through the real facade; the bot's taps are the player's input.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "boot/PrefsManager.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/ads/RewardedAdButton.h"
#include "scenes/SceneIds.h"
#include "sdk/sim/AdScreen.h"
#include "tests/vehicle_race/ui/RaceUiFixture.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ui/ArrowMultiplier.h"
#include "vehicle_race/ui/RaceUiBot.h"
#include "vehicle_race/ui/UiManager.h"

using Monetization::AdsManagement::AdsManager;
using Monetization::AdsManagement::RewardedAdButton;
using raceuitest::RaceUiTest;

namespace {

constexpr int kRaceScene = BuildIndex(SceneId::VehicleRace);
constexpr int kLoaderScene = BuildIndex(SceneId::Loader);

int ActiveScene() {
    return engine::SceneManager::GetActiveScene().buildIndex();
}

// Both networks set alike.
std::vector<std::string> Sim(const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const std::string& k : keys) {
        out.push_back("admob." + k);
        out.push_back("applovin." + k);
    }
    return out;
}

bool RewardedUp() {
    const auto fs = sdk::sim::AdScreen::FullScreen();
    return fs && fs->kind == sdk::sim::SurfaceKind::Rewarded;
}

class RewardPaths : public RaceUiTest {
protected:
    // A returning player (past the tutorial, the rewarded vehicles all unlocked) whose next race
    // is level 6 (the bot claims on even levels) at level index 0.
    void LoadReturning(int cash, bool autoplay) {
        engine::PlayerPrefs::SetInt("Level", 5);
        engine::PlayerPrefs::SetInt("LevelIndex", 0);
        PrefsManager::SetVehicleIndex(100);
        PrefsManager::SetUserCash(cash);
        RaceSceneOptions options;
        options.autoplay = autoplay;
        LoadRace(options);
    }
    void HoldArrowAt(float x) {
        ArrowMultiplier* arrow = manager().arrow;
        arrow->StopArrow();
        engine::Transform* t = arrow->_rt->transform();
        t->SetLocalPosition({x, t->localPosition().y, 0});
        Frames(1);
    }
    // Closes the interstitials that come up (a manual close policy leaves them up).
    void CloseInterstitials() {
        if (AdShowing() && !RewardedUp()) sdk::sim::AdScreen::CloseFullScreen();
    }
};

// The multiplied reward is the player's from the frame its ad pays: "No, thanks" is not there
// to tap from the claim until the scene reloads, and the next race starts with it stored. The
// network reports the reward before or after the close.
class DeclineWindow : public RewardPaths, public ::testing::WithParamInterface<const char*> {};

TEST_P(DeclineWindow, NoThanksCannotLeaveBeforeTheRewardIsStored) {
    ASSERT_TRUE(EnableAds(Sim({std::string("fullScreen.rewardTiming=") + GetParam()})));
    LoadReturning(500, false);
    FinishRace(1);
    WaitForAdToClose();  // the win panel's interstitial
    Seconds(0.6);
    HoldArrowAt(0);
    ASSERT_EQ(manager().rewardedCashAmount, 1500);
    ASSERT_TRUE(Tap(ui().claimButton));
    int leftAt = -1, storedAt = -1;
    for (int frame = 0; frame < 60 * 10 && ActiveScene() == kRaceScene; ++frame) {
        if (storedAt < 0 && PrefsManager::UserCash() == 2000) storedAt = frame;
        // A person tapping "No, thanks" as fast as they can.
        if (Shown(ui().noThanksButton) && es->TapOn(ui().noThanksButton) && leftAt < 0)
            leftAt = frame;
        Frames(1);
    }
    EXPECT_EQ(leftAt, -1) << "the decline was offered while the reward was due";
    EXPECT_GE(storedAt, 0);
    EXPECT_EQ(ActiveScene(), kLoaderScene) << "the claim reloads by itself";
    EXPECT_EQ(PrefsManager::UserCash(), 500 + 1500);
}

INSTANTIATE_TEST_SUITE_P(RewardTiming, DeclineWindow,
                         ::testing::Values("beforeClose", "afterClose"));

// A second tap on the hover board later in the frame its ad pays starts no second ad; the
// board comes once.
TEST_F(RewardPaths, HoverBoardTapInItsAdsRewardFrameShowsOneAd) {
    const int level = LevelOffering(VehicleType::HoverBoard);
    if (level < 0) GTEST_SKIP() << "no level offers the hover board";
    ASSERT_TRUE(EnableAds());
    RaceSceneOptions options;
    options.testing = true;
    options.level = level;
    engine::PlayerPrefs::SetInt("Level", 6);
    LoadRace(options);
    WaitForAdToClose();
    ASSERT_TRUE(Tap(ui().startButton));
    Seconds(1.5 + 0.3 * manager().vehicleButtons.size() + 0.6);
    ShapeTransfromButtonHandler* hover = ui().FormButton(VehicleType::HoverBoard);
    ASSERT_TRUE(Shown(hover));

    int rewardedShown = 0, answers = 0;
    bool secondTapLanded = false;
    AdsManager::Instance->onRewardedDismiss.AddListener([&] {
        ++answers;
        if (answers == 1) secondTapLanded = es->TapOn(hover);
    });
    ASSERT_TRUE(Tap(hover));
    bool up = false;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        if (RewardedUp() && !up) ++rewardedShown;
        up = RewardedUp();
        Frames(1);
    }
    EXPECT_TRUE(secondTapLanded) << "the button was still there to tap";
    EXPECT_EQ(rewardedShown, 1);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(AdsManager::Instance->RewardCompleted) << "no request left waiting";
    EXPECT_EQ(hover->player->newVehicleType, VehicleType::HoverBoard);
    EXPECT_FALSE(Shown(hover));
}

// Every control that starts a rewarded ad carries the decoration; once tapped, its ad icon
// spins as the loading icon while no ad can be had (here: no internet) and is itself again when
// one can.
TEST_F(RewardPaths, ClaimDecorationFollowsTheRewardedAdsReadiness) {
    ASSERT_TRUE(EnableAds());
    LoadReturning(500, false);
    for (engine::Component* control : std::vector<engine::Component*>{
             ui().claimButton, ui().vehicleClaimButton, ui().FormButton(VehicleType::HoverBoard),
             ui().SpeedButton(VehicleType::Car)})
        EXPECT_NE(control->GetComponent<RewardedAdButton>(), nullptr) << control->name();

    FinishRace(1);
    WaitForAdToClose();
    Seconds(0.6);
    auto* deco = ui().claimButton->GetComponent<RewardedAdButton>();
    ASSERT_NE(deco, nullptr);
    engine::Image* icon = deco->adIconImage;
    ASSERT_NE(icon, nullptr);
    const std::string own = icon->sprite;
    const engine::Vector3 upright = icon->transform()->localEulerAngles();

    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(deco->showingLoadingIcon()) << "left as authored until the first tap";
    ASSERT_TRUE(Tap(ui().claimButton));
    Frames(1);
    EXPECT_FALSE(AdShowing()) << "refused";
    EXPECT_TRUE(ui().claimButton->interactable);
    EXPECT_TRUE(Shown(manager().NoThanksButton)) << "the player may decline";
    EXPECT_TRUE(deco->showingLoadingIcon());
    EXPECT_EQ(icon->sprite, AdsManager::Instance->adsSettings->adLoadingIcon);
    const float before = icon->transform()->localEulerAngles().z;
    Frames(1);
    EXPECT_NE(icon->transform()->localEulerAngles().z, before) << "it spins";

    engine::Application::SetInternetReachability(
        engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Frames(2);
    EXPECT_FALSE(deco->showingLoadingIcon()) << "an ad can be had again";
    EXPECT_EQ(icon->sprite, own);
    EXPECT_NEAR(icon->transform()->localEulerAngles().z, upright.z, 1e-3f);
}

// The bot's taps are the player's touches: the one that starts the race resets the idle
// interstitial's timer in the frame it lands.
TEST_F(RewardPaths, BotTapsResetTheIdleTimer) {
    ASSERT_TRUE(EnableAds());
    LoadReturning(0, true);
    AdsManager* ads = AdsManager::Instance;
    ASSERT_TRUE(ads->adsSettings->PlayIdleInterstital);
    float before = 0.f;
    for (int frame = 0; frame < 60 * 5 && !manager().started(); ++frame) {
        before = ads->IdleAdTimer;
        Frames(1);
    }
    ASSERT_TRUE(manager().started());
    EXPECT_GT(before, 1.f) << "untouched on the menu until the bot's tap";
    EXPECT_LT(ads->IdleAdTimer, 0.05f);
}

// ---- the bot through a whole race, ads that do not pay ------------------------------------

struct FailingAd {
    const char* name;
    std::vector<std::string> sim;
    bool offline = false;
};
void PrintTo(const FailingAd& c, std::ostream* os) {
    *os << c.name;
}

class BotAfterAFailedAd : public RewardPaths, public ::testing::WithParamInterface<FailingAd> {};

// The bot claims on the win panel, the ad is refused or pays nothing, and it declines as a
// person would and plays the next race, with the position reward alone stored.
TEST_P(BotAfterAFailedAd, DeclinesAndRacesOn) {
    ASSERT_TRUE(EnableAds(GetParam().sim, false));
    if (GetParam().offline)
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    LoadReturning(0, true);
    const int levelBefore = engine::PlayerPrefs::GetInt("Level", -1);
    uint64_t firstScene = manager().GetInstanceID();
    int claims = 0, beyondPosition = -1;
    bool nextRace = false;
    for (int frame = 0; frame < 60 * 150 && !nextRace; ++frame) {
        Frames(1);
        if (ActiveScene() != kRaceScene || !UiManager::instance) continue;
        if (manager().GetInstanceID() != firstScene) {
            nextRace = manager().started();
            continue;
        }
        claims = ui().root->GetComponent<RaceUiBot>()->claims();
        if (Shown(manager().winPanel))
            beyondPosition = PrefsManager::UserCash() - manager().levelCash;
    }
    EXPECT_EQ(claims, 1) << "level 6 is a claiming level";
    EXPECT_TRUE(nextRace) << "the bot went on to the next race and started it";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Level", -1), levelBefore + 1);
    EXPECT_EQ(beyondPosition, 0) << "the position reward alone (from 0 cash, nothing bought)";
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, BotAfterAFailedAd,
    ::testing::Values(FailingAd{"nofill", Sim({"profile=nofill"})},
                      FailingAd{"failing", Sim({"profile=failing"})},
                      FailingAd{"norewards", Sim({"profile=norewards"})},
                      FailingAd{"earlyclose",
                                Sim({"profile=earlyclose", "fullScreen.closeAfterSeconds=0.2"})},
                      FailingAd{"offline", {}, true}),
    [](const ::testing::TestParamInfo<FailingAd>& info) { return std::string(info.param.name); });

// ---- every order of the network's reports, through the running game ------------------------

// What the network reports for the claim's ad, in order: the reward, the close (the viewer's
// close, then as the adapter's second report), and pauses of real time between them.
enum class Report { Reward, Close, Wait, LongWait };

struct Ordering {
    const char* name;
    std::vector<Report> reports;
    bool pays;
};
void PrintTo(const Ordering& c, std::ostream* os) {
    *os << c.name;
}

class RewardOrderings : public RewardPaths, public ::testing::WithParamInterface<Ordering> {};

// The bot claims on the win panel; the ad's reports come in the row's order. The reward is
// stored once or not at all, and the bot goes on either way.
TEST_P(RewardOrderings, TheBotIsPaidAtMostOnce) {
    // The ads stay up until closed here, and the network's own reward never comes: the test
    // plays the network.
    ASSERT_TRUE(EnableAds(Sim({"fullScreen.closePolicy=manual", "fullScreen.rewardTiming=never"})));
    LoadReturning(0, true);
    AdsManager* ads = AdsManager::Instance;
    const uint64_t firstScene = manager().GetInstanceID();
    int answers = 0;
    ads->onRewardedDismiss.AddListener([&] { ++answers; });

    bool played = false, nextRace = false;
    int winCash = -1, offer = -1, levelCash = -1, nextRaceCash = -1;
    for (int frame = 0; frame < 60 * 150 && !nextRace; ++frame) {
        Frames(1);
        CloseInterstitials();
        if (ActiveScene() != kRaceScene || !UiManager::instance) continue;
        if (manager().GetInstanceID() != firstScene) {
            // What the next race starts with, before the bot spends on its menu.
            if (nextRaceCash < 0) nextRaceCash = PrefsManager::UserCash();
            nextRace = manager().started();
            continue;
        }
        if (winCash < 0 && Shown(manager().winPanel)) winCash = PrefsManager::UserCash();
        if (played || !RewardedUp()) continue;
        played = true;
        offer = manager().rewardedCashAmount;
        levelCash = manager().levelCash;
        for (Report r : GetParam().reports) {
            switch (r) {
                case Report::Reward:
                    ads->OnRewardedAdDismissed(true);
                    break;
                case Report::Close:
                    if (!sdk::sim::AdScreen::CloseFullScreen()) ads->OnRewardedAdDismissed(false);
                    break;
                case Report::Wait:
                    Seconds(0.3);
                    break;
                case Report::LongWait:
                    Seconds(1.5);
                    break;
            }
            Frames(1);
        }
    }
    ASSERT_TRUE(played) << "the bot claimed on level 6";
    EXPECT_TRUE(nextRace) << "the bot went on to the next race";
    EXPECT_EQ(answers, 1) << "one answer for one ad";
    const int paid = GetParam().pays ? offer - levelCash : 0;
    EXPECT_EQ(nextRaceCash, winCash + paid);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, RewardOrderings,
    ::testing::Values(
        Ordering{"RewardBeforeClose", {Report::Reward, Report::Close}, true},
        Ordering{"RewardAfterClose", {Report::Close, Report::Wait, Report::Reward}, true},
        Ordering{"RewardTooLate", {Report::Close, Report::LongWait, Report::Reward}, false},
        Ordering{"Never", {Report::Close}, false},
        Ordering{"RewardTwice", {Report::Reward, Report::Reward, Report::Close}, true},
        Ordering{"CloseTwiceThenReward",
                 {Report::Close, Report::Close, Report::Wait, Report::Reward},
                 true},
        Ordering{"CloseTwice", {Report::Close, Report::Close}, false}),
    [](const ::testing::TestParamInfo<Ordering>& info) { return std::string(info.param.name); });

}  // namespace
