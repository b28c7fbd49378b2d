// The autoplay bot plays dino races end to end through the interface's controls.
#include <gtest/gtest.h>

#include "dino_race/DataManager.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/ui/DinoSwitchingButton.h"
#include "dino_race/DinoUpgrades.h"
#include "engine/core/Debug.h"
#include "tests/dino_race/ui/DinoUiFixture.h"

namespace {

using dinouitest::DinoUiTest;
using Autoplay = DinoUiTest;

TEST_F(Autoplay, SeveralRacesFromAFreshStoreKeepGoldLevelAndUpgrades) {
    engine::LogCapture log;
    Load(2, true);  // the shipped levels
    const int builtAtStart = builds;
    // The bot switches by tapping: the selected button always names the player's species.
    int checked = 0, mismatched = 0;
    for (int i = 0; i < 60 * 240 && DinoProgress::LevelIndexer() < 3; ++i) {
        Frames(1);
        MainController* p = MainController::playerInstance;
        DinoSwitchingButton* selected = DinoSwitchingButton::_selectedButton.get();
        if (!p || !selected || p->isTransiting || !LevelManager::Instance->GameInPlay()) continue;
        ++checked;
        if (selected->dinoType != p->currentDinoType()) ++mismatched;
    }
    EXPECT_GT(checked, 600);
    EXPECT_EQ(mismatched, 0);
    ASSERT_GE(DinoProgress::LevelIndexer(), 3) << "three races in four minutes of game time";
    Seconds(6);  // the third reward collected and the next race loaded
    EXPECT_GE(builds, builtAtStart + 3) << "each race reloaded the scene after its reward";
    EXPECT_GE(log.Count("DinoUiBot: reward collected, gold " +
                        std::to_string(LevelManager::Instance->leveRewardValue)),
              1u);

    // Every won race paid its reward once; what is missing went into upgrades.
    int spent = 0, upgrades = 0;
    for (int t = 0; t < kDinoTypeCount; ++t) {
        const auto type = static_cast<DinoType>(t);
        for (int l = 2; l <= DinoUpgrades::Level(type); ++l) {
            spent += DataManager::instance->GetDinoUpgradePrice(type, l);
            ++upgrades;
        }
    }
    EXPECT_GE(upgrades, 1) << "the bot bought an upgrade when it could";
    EXPECT_EQ(DinoProgress::Gold() + spent,
              DinoProgress::LevelIndexer() * LevelManager::Instance->leveRewardValue);
}

}  // namespace
