// What the dino race keeps: the gold won and the species' upgrade levels bought on the cards.
#include <gtest/gtest.h>

#include "dino_race/DataManager.h"
#include "dino_race/DinoController.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/MainController.h"
#include "dino_race/ui/DinoUpgradeCardHandler.h"
#include "dino_race/DinoUpgrades.h"
#include "dino_race/ui/PanelManager.h"
#include "dino_race/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/dino_race/ui/DinoUiFixture.h"

namespace {

using dinouitest::DinoUiTest;
using Progress = DinoUiTest;

const std::vector<DinoType> kFour = {DinoType::Struthiomimus, DinoType::Elasmosaurus,
                                     DinoType::Styracosaurus, DinoType::Ankylosaurus};

std::vector<DinoType> CardSpecies(const DinoInterfaceObjects& o) {
    std::vector<DinoType> out;
    for (DinoUpgradeCardHandler* c : o.cards)
        if (c->gameObject()->activeSelf()) out.push_back(c->currentDinoUpgradeData.dinoType);
    return out;
}

TEST_F(Progress, NoCardsBeforeTheFirstRace) {
    UseLevel(kFour);
    Load();
    EXPECT_FALSE(ui().ui->dinoUpgraders->activeSelf());
}

TEST_F(Progress, GoldAndUpgradesPersistAcrossARestart) {
    UseLevel(kFour);
    DinoProgress::SetLevelIndexer(1);
    DinoProgress::AddGold(1000);
    Load();
    ASSERT_TRUE(ui().ui->dinoUpgraders->activeSelf());
    EXPECT_EQ(ui().ui->cashCountTexts.front()->text, "1000");
    // Every species at level 1: the first three in the level's order.
    EXPECT_EQ(CardSpecies(ui()),
              (std::vector<DinoType>{DinoType::Struthiomimus, DinoType::Elasmosaurus,
                                     DinoType::Styracosaurus}));
    DinoUpgradeCardHandler* first = ui().cards[0];
    EXPECT_EQ(first->levelText->text, "TO LEVEL 2");
    const int price = DataManager::instance->GetDinoUpgradePrice(DinoType::Struthiomimus, 2);
    EXPECT_EQ(first->priceText->text, std::to_string(price));
    EXPECT_EQ(first->dinoImage->sprite, "dino_struthiomimus_card");
    EXPECT_FALSE(first->adButton->activeSelf()) << "no upgrade by ad";

    ASSERT_TRUE(Tap(ui().cardButtons[0]));
    EXPECT_EQ(DinoUpgrades::Level(DinoType::Struthiomimus), 2);
    EXPECT_EQ(DinoProgress::Gold(), 1000 - price);
    EXPECT_EQ(ui().ui->cashCountTexts.front()->text, std::to_string(1000 - price));
    // The cards keep their species where they can; the freed card takes the lowest level left.
    EXPECT_EQ(CardSpecies(ui()),
              (std::vector<DinoType>{DinoType::Ankylosaurus, DinoType::Elasmosaurus,
                                     DinoType::Styracosaurus}));

    // Restart from the failed panel: a new scene reads what was stored.
    Play();
    race().player->currentActivatedDinoController->Die();
    Seconds(3.0);  // the death animation, then the panel with its buttons, pausing the race
    ASSERT_TRUE(ui().failedPanel->isActive);
    ASSERT_EQ(engine::Time::timeScale(), 0.f);
    const int built = builds;
    ASSERT_TRUE(Tap(ui().restartButton));
    Frames(3);
    ASSERT_EQ(builds, built + 1);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(ui().ui->cashCountTexts.front()->text, std::to_string(1000 - price));
    EXPECT_EQ(DinoUpgrades::Level(DinoType::Struthiomimus), 2);
    EXPECT_EQ(CardSpecies(ui()),
              (std::vector<DinoType>{DinoType::Elasmosaurus, DinoType::Styracosaurus,
                                     DinoType::Ankylosaurus}));
}

TEST_F(Progress, ACardBeyondTheGoldBuysNothing) {
    UseLevel(kFour);
    DinoProgress::SetLevelIndexer(1);
    DinoProgress::AddGold(20);
    Load();
    ASSERT_TRUE(Tap(ui().cardButtons[0]));
    EXPECT_EQ(DinoUpgrades::Level(DinoType::Struthiomimus), 1);
    EXPECT_EQ(DinoProgress::Gold(), 20);
}

}  // namespace
