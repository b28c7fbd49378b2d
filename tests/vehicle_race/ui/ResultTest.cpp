// The result flow after a win: the win panel's payment by position, the multiplier arrow and
// its claim for a rewarded ad, the decline, the interstitial from the second win on, and the
// rewarded vehicle panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "boot/PrefsManager.h"
#include "boot/SplashManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "monetization/ads/AdsManager.h"
#include "tests/vehicle_race/ui/RaceUiFixture.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/ui/ArrowMultiplier.h"
#include "vehicle_race/ui/RewardedPanelHandler.h"
#include "vehicle_race/ui/RewardedVehicleData.h"
#include "vehicle_race/ui/UiManager.h"

using raceuitest::RaceUiTest;

namespace {

TEST(ArrowZones, MultiplierByOffset) {
    const struct {
        float x;
        int m;
    } cases[] = {{0, 5},   {81.9f, 5}, {-81.9f, 5}, {82, 2},   {-82, 2}, {82.1f, 3}, {250, 3},
                 {251, 2}, {-83, 3},   {-241, 3},   {-242, 2}, {400, 2}, {-400, 2}};
    for (const auto& c : cases) EXPECT_EQ(ArrowMultiplier::MultiplierAt(c.x), c.m) << c.x;
}

class Result : public RaceUiTest {
protected:
    // A returning player (past the tutorial, the rewarded vehicles all unlocked) at a level
    // index that does not wrap on the win.
    void LoadReturning(int wins, int cash) {
        engine::PlayerPrefs::SetInt("Level", wins);
        engine::PlayerPrefs::SetInt("LevelIndex", 0);
        PrefsManager::SetVehicleIndex(100);
        PrefsManager::SetUserCash(cash);
        LoadRace();
    }
    void HoldArrowAt(float x) {
        ArrowMultiplier* arrow = manager().arrow;
        arrow->StopArrow();
        engine::Transform* t = arrow->_rt->transform();
        t->SetLocalPosition({x, t->localPosition().y, 0});
        Frames(1);
    }
};

TEST_F(Result, PaysByPositionAndStoresTheCash) {
    for (int position : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(position);
        LoadReturning(4, 1000);
        FinishRace(position);
        const int clamped = position > 3 ? 3 : position;
        const int pay = 350 - 50 * clamped;
        EXPECT_TRUE(Shown(manager().winPanel));
        EXPECT_FALSE(Shown(manager().Gameplay));
        EXPECT_FALSE(Shown(manager().rewardedVehiclePanel));
        EXPECT_EQ(manager().levelCash, pay);
        EXPECT_EQ(manager().levelCashText->text, std::to_string(pay));
        EXPECT_EQ(manager().cash, 1000 + pay);
        EXPECT_EQ(PrefsManager::UserCash(), 1000 + pay);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Shown(manager().playerPosition[i]), i == clamped) << i;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(manager().stars[i]), i >= clamped) << i;
        EXPECT_TRUE(manager().arrow->_canRotate);
        EXPECT_FALSE(Shown(manager().NoThanksButton));
        Seconds(0.55);
        EXPECT_TRUE(Shown(manager().NoThanksButton));
    }
}

TEST_F(Result, ArrowSweepsAndTheOfferFollowsIt) {
    LoadReturning(4, 0);
    FinishRace(1);
    ArrowMultiplier* arrow = manager().arrow;
    float lo = 0, hi = 0;
    std::set<int> offers;
    for (int i = 0; i < 300; ++i) {
        // Each frame offers the value under the arrow, then moves it.
        const float x = arrow->_rt->transform()->localPosition().x;
        Frames(1);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        EXPECT_LE(std::abs(x), arrow->rotationRange + 0.01f);
        EXPECT_EQ(manager().rewardedCashAmount, 300 * ArrowMultiplier::MultiplierAt(x)) << x;
        offers.insert(manager().rewardedCashAmount);
    }
    EXPECT_FLOAT_EQ(lo, -arrow->rotationRange);
    EXPECT_FLOAT_EQ(hi, arrow->rotationRange);
    EXPECT_EQ(offers, (std::set<int>{600, 900, 1500}));
    HoldArrowAt(0);
    EXPECT_EQ(manager().rewardedCashAmount, 1500);
    EXPECT_EQ(manager().rewardedCash->text, "1500");
}

TEST_F(Result, DeclineReloadsThroughTheLoader) {
    LoadReturning(4, 500);
    FinishRace(0);
    Seconds(0.6);
    SplashManager::SceneIndex = BuildIndex(SceneId::VehicleRace);
    ASSERT_TRUE(Tap(ui().noThanksButton));
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), BuildIndex(SceneId::Loader));
    EXPECT_EQ(PrefsManager::UserCash(), 850);
}

TEST_F(Result, ClaimWithoutAnAdLeavesThePanel) {
    LoadReturning(4, 500);
    FinishRace(1);
    HoldArrowAt(0);
    manager().arrow->RotateArrow();
    ASSERT_TRUE(Tap(ui().claimButton));
    Seconds(2.5);
    EXPECT_TRUE(Shown(manager().winPanel));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(),
              BuildIndex(SceneId::VehicleRace));
    EXPECT_EQ(manager().cash, 800);
    EXPECT_EQ(PrefsManager::UserCash(), 800);
    EXPECT_TRUE(manager().arrow->_canRotate) << "the arrow moves again";
    EXPECT_TRUE(ui().claimButton->interactable) << "the player may try again";
    EXPECT_TRUE(Shown(manager().NoThanksButton)) << "or decline";
}

// Second place pays 300; with the arrow on x5 the offer is 1500, and claiming it adds 1500 in
// all (the multiplied reward replaces the position reward).
TEST_F(Result, ClaimingTheMultipliedRewardForAnAd) {
    ASSERT_TRUE(EnableAds());
    LoadReturning(4, 500);
    FinishRace(1);
    WaitForAdToClose();  // the win panel's interstitial of a returning player
    Seconds(0.6);
    HoldArrowAt(0);
    ASSERT_EQ(manager().rewardedCashAmount, 1500);
    ASSERT_TRUE(Tap(ui().claimButton));
    EXPECT_FALSE(ui().claimButton->interactable) << "one ad pays once";
    EXPECT_FALSE(Shown(manager().NoThanksButton)) << "nothing leaves while the ad may pay";
    EXPECT_TRUE(AdShowing());
    WaitForAdToClose();
    for (int i = 0; i < 6 && manager().cash == 800; ++i) Frames(1);  // the network's report
    EXPECT_EQ(manager().cash, 500 + 1500) << "the reward is stored when it comes";
    EXPECT_EQ(PrefsManager::UserCash(), 2000);
    EXPECT_FALSE(Shown(manager().NoThanksButton));
    EXPECT_FALSE(Shown(manager().cashAnim));
    Seconds(0.45);
    EXPECT_FALSE(Shown(manager().cashAnim)) << "the coins fly 0.5 s after the reward";
    Seconds(0.1);
    EXPECT_TRUE(Shown(manager().cashAnim));
    EXPECT_EQ(PrefsManager::UserCash(), 2000);
    // The coins fly to the cash display one by one and disappear there before the reload.
    engine::Transform* target = manager().cashAnimParent->transform();
    Seconds(1.35);
    int arrived = 0;
    for (engine::Transform* c : target->children()) {
        const std::string& name = c->gameObject()->name;
        if (name.rfind("Coin", 0) == 0 && name != "Coin" && !c->gameObject()->activeSelf())
            ++arrived;
    }
    EXPECT_EQ(arrived, 6);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(),
              BuildIndex(SceneId::VehicleRace));
    Seconds(0.2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), BuildIndex(SceneId::Loader))
        << "reload 1.5 s later";
    EXPECT_EQ(SplashManager::SceneIndex, BuildIndex(SceneId::VehicleRace));
}

// The first win shows no interstitial and leaves the gap alone; from the second win on the
// "WinpanelAd" interstitial is asked for with the gap cleared.
TEST_F(Result, InterstitialFromTheSecondWinOn) {
    ASSERT_TRUE(EnableAds());
    using Monetization::AdsManagement::AdsManager;
    struct Case {
        int winsBefore;
        bool interstitial;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{5, true}}) {
        SCOPED_TRACE(c.winsBefore);
        engine::PlayerPrefs::SetInt("Level", c.winsBefore);
        engine::PlayerPrefs::SetInt("LevelIndex", 0);
        PrefsManager::SetVehicleIndex(100);
        LoadRace();
        AdsManager::Instance->adGapTimer = 30.f;
        AdsManager::Instance->adsGapOver = false;
        FinishRace(0);
        EXPECT_EQ(AdShowing(), c.interstitial);
        if (!c.interstitial) {
            EXPECT_FALSE(AdsManager::Instance->adsGapOver);
            EXPECT_GT(AdsManager::Instance->adGapTimer, 20.f);
        }
        WaitForAdToClose();
    }
}

class VehiclePanel : public RaceUiTest {
protected:
    RewardedPanelHandler* Panel() const { return ui().rewardedPanel; }
    RewardedVehicleData* Vehicle(int i) const {
        return Panel()
            ->vehiclesParent->transform()
            ->GetChild(i)
            ->GetComponent<RewardedVehicleData>();
    }
    // A returning player whose next rewarded vehicle is `index`, at level index `levelIndex`.
    void Load(int index, float percentage, int levelIndex) {
        engine::PlayerPrefs::SetInt("Level", 6);
        engine::PlayerPrefs::SetInt("LevelIndex", levelIndex);
        PrefsManager::SetVehicleIndex(index);
        PrefsManager::SetVehiclePercentage(percentage);
        LoadRace();
    }
};

TEST_F(VehiclePanel, AFirstWinUnlocksVehicleZero) {
    LoadRace();  // a new player
    FinishRace(0);
    EXPECT_TRUE(Shown(manager().rewardedVehiclePanel));
    EXPECT_FALSE(Shown(manager().winPanel));
    Frames(2);
    EXPECT_EQ(PrefsManager::VehicleIndex(), 1);
    EXPECT_FLOAT_EQ(PrefsManager::VehiclePercentage(), 1.f);
    EXPECT_TRUE(Panel()->unlocked);
    // The claim control shows its completed look; tapping it goes on to the win panel.
    engine::Transform* claim = Panel()->claimButton->transform();
    EXPECT_FALSE(claim->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(claim->GetChild(1)->gameObject()->activeSelf());
    Seconds(2.0);
    ASSERT_TRUE(Tap(ui().vehicleClaimButton));
    EXPECT_TRUE(Shown(manager().winPanel));
    EXPECT_FALSE(Shown(manager().rewardedVehiclePanel));
    EXPECT_EQ(PrefsManager::VehicleIndex(), 1);
    EXPECT_EQ(PrefsManager::UserCash(), 100 + 350);
}

// With "VehiclePercentage" 1, levelUnlocked 5 and the level index 1 after the win (d = 4), the
// fill goes from 1 to 0.75 and 0.75 is stored; the text goes from 0% to 25%.
TEST_F(VehiclePanel, FillsAQuarterWithFourLevelsToGo) {
    Load(1, 1.f, 0);
    Vehicle(1)->levelUnlocked = 5;
    LEVELMANAGER::Instance->OnWin(0);
    for (int i = 0; i < 200 && !Shown(manager().rewardedVehiclePanel); ++i) Frames(1);
    ASSERT_TRUE(Shown(manager().rewardedVehiclePanel));
    ASSERT_EQ(LEVELMANAGER::Instance->curLevel, 1);
    EXPECT_FLOAT_EQ(Panel()->movePercentage, 0.75f);
    EXPECT_TRUE(ui().audio->repeatingSource->isPlaying()) << "the fill sound";
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i) {
        if (texts.empty() || texts.back() != Panel()->UnlockPercentage->text)
            texts.push_back(Panel()->UnlockPercentage->text);
        Frames(1);
    }
    EXPECT_EQ(texts.front(), "0%");
    EXPECT_EQ(Panel()->UnlockPercentage->text, "25%");
    EXPECT_NEAR(Vehicle(1)->fillImage->fillAmount(), 0.75f, 1e-4f);
    EXPECT_TRUE(Panel()->stopLerping);
    EXPECT_FLOAT_EQ(PrefsManager::VehiclePercentage(), 0.75f);
    EXPECT_EQ(PrefsManager::VehicleIndex(), 1);
    EXPECT_FALSE(ui().audio->repeatingSource->isPlaying());
    // Only the vehicle on offer is shown.
    for (int i = 0; i < Panel()->vehiclesParent->transform()->childCount(); ++i)
        EXPECT_EQ(Panel()->vehiclesParent->transform()->GetChild(i)->gameObject()->activeSelf(),
                  i == 1);
}

TEST_F(VehiclePanel, CompletesWhenAtMostOneLevelIsLeft) {
    for (int unlockAt : {1, 0, -3}) {
        SCOPED_TRACE(unlockAt);
        Load(2, 0.4f, 0);
        Vehicle(2)->levelUnlocked = unlockAt;
        FinishRace(0);
        Seconds(1.0);
        EXPECT_TRUE(Panel()->unlocked);
        EXPECT_EQ(PrefsManager::VehicleIndex(), 3);
        EXPECT_FLOAT_EQ(PrefsManager::VehiclePercentage(), 1.f);
    }
}

// Declining before the fill ends stores the target, not the value on screen (a slow device:
// 15 frames a second, so the 2 s decline comes before the fill from 1 down to 0.5 ends).
TEST_F(VehiclePanel, DeclineBeforeTheFillEndsStoresTheTarget) {
    Load(1, 1.f, 0);
    Vehicle(1)->levelUnlocked = 3;  // d = 2: from 1 to 0.5
    LEVELMANAGER::Instance->OnWin(0);
    t.engine().RunSeconds(2.05, 1.0 / 15.0);
    ASSERT_TRUE(Shown(manager().rewardedVehiclePanel));
    EXPECT_FALSE(Shown(ui().vehicleNoThanksButton));
    t.engine().RunSeconds(2.05, 1.0 / 15.0);
    ASSERT_TRUE(Shown(ui().vehicleNoThanksButton));
    ASSERT_FALSE(Panel()->stopLerping) << "the fill is still running";
    const float onScreen = Vehicle(1)->fillImage->fillAmount();
    ASSERT_GT(onScreen, 0.55f);
    t.engine().RunFrames(1, 1.0 / 15.0);
    ASSERT_TRUE(es->TapOn(ui().vehicleNoThanksButton));
    EXPECT_FLOAT_EQ(PrefsManager::VehiclePercentage(), 0.5f);
    EXPECT_EQ(PrefsManager::VehicleIndex(), 1);
    EXPECT_TRUE(Shown(manager().winPanel));
    EXPECT_FALSE(Shown(manager().rewardedVehiclePanel));
}

TEST_F(VehiclePanel, SkippedWhenTheWinWrapsTheLevelsOrAllAreUnlocked) {
    // The last level's win wraps the index to 0: straight to the win panel.
    Load(1, 1.f, LevelCount() - 1);
    FinishRace(0);
    EXPECT_EQ(LEVELMANAGER::Instance->curLevel, 0);
    EXPECT_FALSE(Shown(manager().rewardedVehiclePanel));
    EXPECT_TRUE(Shown(manager().winPanel));

    Load(manager().rewardedVehicleIndex, 1.f, 0);
    FinishRace(0);
    EXPECT_FALSE(Shown(manager().rewardedVehiclePanel));
    EXPECT_TRUE(Shown(manager().winPanel));
}

TEST_F(VehiclePanel, UnlockForAnAdMakesTheNextRaceOfferTheVehicle) {
    ASSERT_TRUE(EnableAds());
    Load(1, 1.f, 0);
    Vehicle(1)->levelUnlocked = 9;
    const VehicleType type = Vehicle(1)->type;
    FinishRace(0);
    WaitForAdToClose();
    ASSERT_TRUE(Shown(manager().rewardedVehiclePanel));
    ASSERT_TRUE(Tap(ui().vehicleClaimButton));
    WaitForAdToClose();
    Frames(2);
    EXPECT_EQ(PrefsManager::VehicleIndex(), 2);
    EXPECT_FLOAT_EQ(PrefsManager::VehiclePercentage(), 1.f);
    EXPECT_TRUE(Shown(Panel()->secondCanvas));
    EXPECT_TRUE(Shown(Panel()->confetti));
    EXPECT_FALSE(Shown(Panel()->nothanksButtons));
    EXPECT_FLOAT_EQ(Vehicle(1)->fillImage->fillAmount(), 0.f);
    const int index = LevelOffering(type);
    ASSERT_GE(index, 0);
    EXPECT_EQ(PrefsManager::LevelIndex(), index);
    Seconds(3.1);
    EXPECT_TRUE(Shown(manager().winPanel));
    EXPECT_FALSE(Shown(manager().rewardedVehiclePanel));
    EXPECT_EQ(PrefsManager::VehicleIndex(), 2) << "the fill never overwrites the unlock";
}

}  // namespace
