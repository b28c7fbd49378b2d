// The menu: level and cash texts, what the first races hide, and the speed-upgrade buttons
// bought for cash or (once unaffordable) for an ad.
#include <gtest/gtest.h>

#include "boot/PrefsManager.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "scenes/SceneRegistry.h"
#include "tests/vehicle_race/ui/RaceUiFixture.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/SpeedUpgradePrefs.h"
#include "vehicle_race/VehicleDataSO.h"
#include "vehicle_race/ui/AmountText.h"
#include "vehicle_race/ui/SpeedUpgradeButtonHandler.h"
#include "vehicle_race/ui/UiManager.h"

using raceuitest::RaceUiTest;

namespace {

// Checks the menu's number rules on their own, then the menu inside a loaded race scene. The scene
// tests write the win count, and the cash where it matters, to the preferences before LoadRace,
// then compare what the manager and the buttons show with those values. In the purchase test a tap
// has to reach four places: the manager's cash, the button's own texts, the shared vehicle table
// and the preference store.
TEST(AmountText, ThousandsFromTwoThousandOn) {
    // Numbers below 2000 are written out in full; from there the thousands are cut, not rounded,
    // so 2999 reads 2K.
    const struct {
        int amount;
        const char* text;
    } cases[] = {{0, "0"},     {100, "100"},   {1999, "1999"},   {2000, "2K"},
                 {2999, "2K"}, {12345, "12K"}, {999999, "999K"}, {-50, "-50"}};
    for (const auto& c : cases) EXPECT_EQ(AmountText(c.amount), c.text) << c.amount;
}

// Each price is built on the already truncated one before it: 225 gives 337.5, kept as 337, and
// 337 gives 505.5, kept as 505.
TEST(SpeedUpgradePrice, GrowsByHalfTruncated) {
    int price = 100;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        seen.push_back(price);
        price = SpeedUpgradeButtonHandler::NextPrice(price);
    }
    EXPECT_EQ(seen, (std::vector<int>{100, 150, 225, 337, 505}));
    // Half as much again would be 3000000000, beyond a 32-bit int, so the price stops at the
    // largest int.
    EXPECT_EQ(SpeedUpgradeButtonHandler::NextPrice(2000000000), 2147483647) << "no overflow";
}

using Menu = RaceUiTest;

TEST_F(Menu, ShowsLevelAndCashAndHidesWhatTheFirstRacesDoNotOffer) {
    struct Case {
        int wins;
        bool upgrades, hand, town;
    };
    // Upgrades appear from the first win, the hand only before it, and the town control from the
    // third win.
    const Case cases[] = {{0, false, true, false},
                          {1, true, false, false},
                          {2, true, false, false},
                          {3, true, false, true},
                          {7, true, false, true}};
    // An empty scene is enough here, because the town control depends on the scene being
    // registered as well as on the wins.
    SceneRegistry(engine::LaunchOptions{}).Add(SceneId::Town, [](SceneBuild&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wins);
        engine::PlayerPrefs::SetInt("Level", c.wins);
        PrefsManager::SetUserCash(12345);
        LoadRace();
        // The stored number counts wins, so the label is one higher: 0 wins reads LEVEL 1.
        const std::string level = "LEVEL " + std::to_string(c.wins + 1);
        for (engine::Text* t : manager().levelNumberText) EXPECT_EQ(t->text, level);
        for (engine::Text* t : manager().cashText) EXPECT_EQ(t->text, "12K");
        EXPECT_EQ(manager().levelNumber, c.wins + 1);
        EXPECT_EQ(Shown(manager().powerUpButtons), c.upgrades);
        EXPECT_EQ(Shown(manager().startTutorialHand), c.hand);
        EXPECT_EQ(Shown(manager().BuildBtn), c.town);
        EXPECT_TRUE(Shown(ui().startButton));
        EXPECT_FALSE(Shown(manager().Gameplay));
    }
}

TEST_F(Menu, TheTownControlStaysHiddenWhenTheBuildHasNoTown) {
    // Seven wins are past the three the town control needs, so only the unregistered scene can be
    // hiding it.
    engine::PlayerPrefs::SetInt("Level", 7);
    LoadRace();
    EXPECT_FALSE(engine::SceneManager::IsRegistered(2));
    EXPECT_FALSE(Shown(manager().BuildBtn));
}

TEST_F(Menu, TheLevelsFormsGetButtonsInLevelOrder) {
    engine::PlayerPrefs::SetInt("Level", 5);
    LoadRace();
    const auto& offered = LEVELMANAGER::Instance->levelData.vehicles;
    ASSERT_FALSE(offered.empty());
    ASSERT_EQ(manager().vehicleButtons.size(), offered.size());
    for (size_t i = 0; i < offered.size(); ++i) {
        EXPECT_EQ(manager().vehicleButtons[i]->ButtonShape, offered[i]);
        EXPECT_TRUE(Shown(ui().SpeedButton(offered[i])));
    }
    // Counting the active buttons catches one left on for a form the level does not offer. The
    // button's own switch is read, since the race screen is hidden while the menu is up.
    int shownForms = 0;
    for (auto* go : ui().formButtons) shownForms += go->activeSelf() ? 1 : 0;
    EXPECT_EQ(shownForms, static_cast<int>(offered.size()));
}

// Buys upgrades of one offered form: the price grows 100, 150, 225, 337, 505, the cash falls by
// each price, the row carries the bonus and the store the cash left with it; then the button
// turns to ad mode and stays there.
TEST_F(Menu, UpgradesForCashThenAdModeThatNeverTurnsBack) {
    engine::PlayerPrefs::SetInt("Level", 5);
    // The index is stored as well, so the form picked from this level is one the loaded scene
    // offers.
    const int levelIndex = 5 % LevelCount();
    engine::PlayerPrefs::SetInt("LevelIndex", levelIndex);
    VehicleDataSO& table = VehicleDataSO::Shared();
    const VehicleType form = FirstForm(levelIndex);
    // The row is set to a known start because the table is shared: level 1, price 100 and no bonus
    // are what the later sums count from.
    for (VehicleData& row : table.data)
        if (row.vehicleType == form) {
            row.stats.amount = 100;
            row.stats.speedLevel = 1;
            row.stats.upgradeFactor = 0.f;
        }
    // This makes 912: the four purchases cost 812 and leave 100, too little for the fifth price of
    // 505.
    PrefsManager::SetUserCash(100 + 150 + 225 + 337 + 100);
    LoadRace();
    SpeedUpgradeButtonHandler* b = ui().SpeedButton(form);
    ASSERT_TRUE(Shown(b));
    Frames(1);

    const int prices[] = {100, 150, 225, 337};
    int cash = manager().cash;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b->amount, prices[i]);
        EXPECT_EQ(b->cashText->text, std::to_string(prices[i]));
        EXPECT_FALSE(b->isAd);
        ASSERT_TRUE(Tap(b));
        cash -= prices[i];
        EXPECT_EQ(manager().cash, cash);
        // The form starts at level 1, so the purchases bring it to 2, 3, 4 and 5.
        EXPECT_EQ(b->level, 2 + i);
        EXPECT_EQ(b->levelText->text, "LEVEL " + std::to_string(2 + i));
    }
    const VehicleData* row = nullptr;
    for (const VehicleData& r : table.data)
        if (r.vehicleType == form) row = &r;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->stats.amount, 505);
    EXPECT_EQ(row->stats.speedLevel, 5);
    // Each purchase adds the same bonus, so four of them from zero give four times speedUpgrade.
    EXPECT_FLOAT_EQ(row->stats.upgradeFactor, 4 * b->speedUpgrade);
    EXPECT_EQ(manager().cash, 100);
    // Each purchase stored the cash left with what it bought.
    EXPECT_EQ(PrefsManager::UserCash(), 100);
    // The store keeps level, next price and bonus under keys made from the form, and all three
    // must match the row.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SpeedUpgradePrefs::LevelKey(form)), 5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SpeedUpgradePrefs::PriceKey(form)), 505);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(SpeedUpgradePrefs::FactorKey(form)),
                    4 * b->speedUpgrade);

    // 100 cash against a price of 505: ad mode, price badge hidden, ad badge shown.
    EXPECT_TRUE(b->isAd);
    EXPECT_FALSE(Shown(b->cash));
    EXPECT_TRUE(Shown(b->ad));
    // Without an ad to watch the tap changes nothing.
    ASSERT_TRUE(Tap(b));
    EXPECT_EQ(row->stats.speedLevel, 5);
    EXPECT_EQ(manager().cash, 100);
    // More cash later in the scene does not turn it back.
    manager().cash = 100000;
    // The cash was assigned directly, so the check is run by hand; 100000 would easily cover 505,
    // which leaves the earlier switch as the only reason for ad mode.
    b->CheckCash();
    EXPECT_TRUE(b->isAd);
    EXPECT_TRUE(Shown(b->ad));
}

}  // namespace
