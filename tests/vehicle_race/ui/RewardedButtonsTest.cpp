// The two form-row and menu buttons that are paid with a rewarded ad: the hover board and a
// speed upgrade the player cannot afford.
#include <gtest/gtest.h>

#include "boot/PrefsManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "tests/vehicle_race/ui/RaceUiFixture.h"
#include "vehicle_race/SpeedUpgradePrefs.h"
#include "vehicle_race/VehicleDataSO.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ui/UiManager.h"

using raceuitest::RaceUiTest;

namespace {

using RewardedButtons = RaceUiTest;

// Returns a pointer into the shared table, not a copy, so a later change to the row shows through
// it. Null means that no row has this type.
const VehicleData* Row(VehicleType type) {
    for (const VehicleData& r : VehicleDataSO::Shared().data)
        if (r.vehicleType == type) return &r;
    return nullptr;
}

TEST_F(RewardedButtons, HoverBoardForAnAdTakesTheRowAway) {
    const int level = LevelOffering(VehicleType::HoverBoard);
    if (level < 0) GTEST_SKIP() << "no level offers the hover board";
    ASSERT_TRUE(EnableAds());
    RaceSceneOptions options;
    options.testing = true;
    options.level = level;
    engine::PlayerPrefs::SetInt("Level", 6);
    LoadRace(options);
    // Waits out an ad shown around loading, so that AdShowing() after the tap can only mean the ad
    // which that tap opened.
    WaitForAdToClose();
    ASSERT_TRUE(Tap(ui().startButton));
    // The reveal takes 1.5 s plus 0.3 s per button, and 0.6 s is margin: with four buttons that is
    // 1.5 + 1.2 + 0.6 = 3.3 s.
    Seconds(1.5 + 0.3 * manager().vehicleButtons.size() + 0.6);
    ShapeTransfromButtonHandler* hover = ui().FormButton(VehicleType::HoverBoard);
    ASSERT_TRUE(Shown(hover));
    VehicleMainController* player = hover->player;
    ASSERT_TRUE(Tap(hover));
    EXPECT_TRUE(AdShowing());
    WaitForAdToClose();
    Seconds(0.2);
    EXPECT_EQ(player->newVehicleType, VehicleType::HoverBoard);
    EXPECT_FALSE(Shown(hover)) << "its own button goes";
    // The whole row must be locked, the hover board's button included. Only the others are checked
    // for the not-selected look, because its own button is hidden by now.
    for (ShapeTransfromButtonHandler* b : manager().vehicleButtons) {
        EXPECT_FALSE(b->GetComponent<engine::Button>()->interactable) << ToString(b->ButtonShape);
        if (b != hover) {
            EXPECT_TRUE(b->NotSelected->activeSelf()) << ToString(b->ButtonShape);
        }
    }
}

TEST_F(RewardedButtons, AnAdPaidUpgradeRaisesTheLevelButNotThePrice) {
    ASSERT_TRUE(EnableAds());
    engine::PlayerPrefs::SetInt("Level", 5);
    // The index wraps round the table: with four levels, 5 % 4 picks index 1. FirstForm() below
    // uses the same expression, so the form under test belongs to the level that loads.
    engine::PlayerPrefs::SetInt("LevelIndex", 5 % LevelCount());
    PrefsManager::SetUserCash(10);
    LoadRace();
    WaitForAdToClose();
    const VehicleType form = FirstForm(5 % LevelCount());
    SpeedUpgradeButtonHandler* b = ui().SpeedButton(form);
    ASSERT_TRUE(Shown(b));
    Frames(1);
    ASSERT_TRUE(b->isAd) << "10 cash cannot pay " << b->amount;
    // Copied by value on purpose: Row() points into the table that the upgrade writes to, so a
    // kept pointer would compare the row with itself.
    const VehicleData before = *Row(form);
    ASSERT_TRUE(Tap(b));
    WaitForAdToClose();
    Frames(2);
    const VehicleData* after = Row(form);
    EXPECT_EQ(after->stats.speedLevel, before.stats.speedLevel + 1);
    EXPECT_FLOAT_EQ(after->stats.upgradeFactor, before.stats.upgradeFactor + b->speedUpgrade);
    EXPECT_EQ(after->stats.amount, before.stats.amount) << "the price stays";
    EXPECT_EQ(b->amount, before.stats.amount);
    EXPECT_EQ(b->levelText->text, "LEVEL " + std::to_string(before.stats.speedLevel + 1));
    EXPECT_EQ(manager().cash, 10) << "no cash is taken";
    // With the same 10 cash and the same price, the next upgrade must again be offered for an ad.
    EXPECT_TRUE(b->isAd);
    // Stored at once: the level and factor, not a price that did not change.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SpeedUpgradePrefs::LevelKey(form)),
              before.stats.speedLevel + 1);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(SpeedUpgradePrefs::FactorKey(form)),
                    before.stats.upgradeFactor + b->speedUpgrade);
    // Checks that the key is absent, which is stricter than comparing prices: storing the
    // unchanged price would fail here too.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(SpeedUpgradePrefs::PriceKey(form)));
    EXPECT_EQ(PrefsManager::UserCash(), 10);
}

}  // namespace
