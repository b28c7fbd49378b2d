// The finish: confetti, the progression panel, the win panel with its trophy, pointer and
// multiplier, the coins and the next race.
#include <gtest/gtest.h>

#include "boot/CameraController.h"
#include "dino_race/CurrencyCollector.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/ui/DinoSprites.h"
#include "dino_race/ui/GameplayPanelHandler.h"
#include "dino_race/ui/PanelManager.h"
#include "dino_race/ui/ProgressionPanelHandler.h"
#include "dino_race/ui/UIManager.h"
#include "dino_race/ui/WinPanelHandler.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/dino_race/ui/DinoUiFixture.h"

namespace {

using dinouitest::DinoUiTest;

// Shared path to the win panel for the tests that begin there. It loads a fresh scene on each
// call, so a test may call it repeatedly.
class Win : public DinoUiTest {
protected:
    // Finishes the race at `position` and goes on through the progression panel.
    void FinishAndOpenWin(int position) {
        UseLevel({DinoType::Struthiomimus, DinoType::Elasmosaurus});
        Load(3);
        Play();
        LevelManager::Instance->PlayerFinished(position);
        // Past the line a stopper halts the racer; here it would reach the real finish and be
        // placed again.
        race().player->speedModifier = 0.f;
        // The progression panel opens after postFinishDelay, so the wait is built on that field
        // and follows a change to the tunable. The extra 0.6 s gives the panel time to come up
        // before its button is tapped.
        Seconds(ui().ui->postFinishDelay + 0.6);
        ASSERT_TRUE(ui().progressionPanel->isActive);
        ASSERT_TRUE(Tap(ui().continueButton));
        Seconds(1.2);
        ASSERT_TRUE(ui().winPanel->isActive);
    }
};

TEST_F(Win, TheFinishPlaysConfettiThenTheProgressionPanelThenTheWinPanel) {
    UseLevel({DinoType::Struthiomimus, DinoType::Elasmosaurus});
    Load(3);
    Play();
    // Second place is used on purpose: the level counts as won without a first place.
    LevelManager::Instance->PlayerFinished(2);
    EXPECT_EQ(LevelManager::Instance->currentLevelState, LevelSate::Won);
    EXPECT_TRUE(CameraController::stopMovement);
    EXPECT_FALSE(Shown(ui().gameplay));
    EXPECT_TRUE(ui().ui->levelEndingConfetti->isPlaying());
    // The reward is credited at the finish, before any panel opens. Equality with the reward alone
    // also shows that the gold was zero before; the same comparison at the end of the test proves
    // that opening the win panel does not add it again.
    EXPECT_EQ(DinoProgress::Gold(), LevelManager::Instance->leveRewardValue);
    EXPECT_FALSE(ui().progressionPanel->isActive) << "the confetti first";

    Seconds(ui().ui->postFinishDelay + 0.6);
    ASSERT_TRUE(ui().progressionPanel->isActive);
    EXPECT_FALSE(ui().winPanel->isActive);
    // 40 % of the way: not unlocked, so no claim; unlocking by ad is not offered.
    EXPECT_TRUE(Shown(ui().continueButton));
    EXPECT_FALSE(Shown(ui().claimButton));
    // The unlock button may be absent. The null test comes first, so that its transform is not
    // reached through a null pointer.
    EXPECT_FALSE(ui().progression->unlockButton &&
                 Shown(ui().progression->unlockButton->transform()));
    EXPECT_FLOAT_EQ(ui().progression->progressionImage->fillAmount(), 0.4f);
    EXPECT_EQ(ui().progression->progressionImage->sprite, "dino_tupuxuara_progress");
    EXPECT_EQ(ui().progression->silhouetteImage->sprite, "dino_tupuxuara_silhouette");

    ASSERT_TRUE(Tap(ui().continueButton));
    EXPECT_FALSE(ui().progressionPanel->isActive);
    EXPECT_TRUE(ui().winPanel->isActive);
    EXPECT_EQ(ui().win->levelRewardText->text,
              std::to_string(LevelManager::Instance->leveRewardValue));
    EXPECT_EQ(DinoProgress::Gold(), LevelManager::Instance->leveRewardValue) << "credited once";
}

TEST_F(Win, TheTrophyFollowsThePositionCappedToThree) {
    // The position counts from 1 and the sprite list from 0. Position 2 gives trophy 1; position 5
    // is capped to 3 and gives trophy 2, the same as third place.
    const struct { int position, trophy; } cases[] = {{1, 0}, {2, 1}, {3, 2}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        FinishAndOpenWin(c.position);
        EXPECT_EQ(ui().ui->playerRacePositionIndex, std::min(c.position, 3));
        EXPECT_EQ(ui().win->trophyImage->sprite, DinoSprites::Trophies()[c.trophy]);
    }
}

TEST_F(Win, MultiplierTableWithItsEdges) {
    // By size of angle, whatever the sign: up to and including 4.8 gives 3, then 2.5 below 15.2, 2
    // below 24.5 and 1.5 below 34.5. An angle exactly on 15.2, 24.5 or 34.5 belongs to no band and
    // falls back to 3, as does anything beyond, such as 90.
    const struct {
        float angle, multiplier;
    } cases[] = {{0, 3},         {4.8f, 3},   {-4.8f, 3},  {4.81f, 2.5f},
                 {15.19f, 2.5f}, {15.2f, 3},  {-15.2f, 3}, {15.21f, 2},
                 {24.49f, 2},    {24.5f, 3},  {-24.5f, 3}, {24.51f, 1.5f},
                 {33.9f, 1.5f},  {-34, 1.5f}, {34.5f, 3},  {90, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(WinPanelHandler::Multiplier(c.angle), c.multiplier);
    }
}

TEST_F(Win, ThePointerReadsTheMultiplierAtItsAngle) {
    FinishAndOpenWin(1);
    WinPanelHandler* w = ui().win;
    const int reward = LevelManager::Instance->leveRewardValue;
    const struct {
        float angle;
        float multiplier;
    } cases[] = {{0, 3}, {10, 2.5f}, {15.2f, 3}, {-20, 2}, {24.5f, 3}, {-33.5f, 1.5f}, {34, 1.5f}};
    // With no speed the pointer stays at the angle written below, so the next frame computes the
    // value for exactly that angle.
    w->rotationSpeed = 0.f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        w->_currentRotation = c.angle;
        Frames(1);
        // The product is truncated, not rounded: a reward of 75 at 2.5 would give 187, not 188.
        EXPECT_EQ(w->_multipliedValue, static_cast<int>(c.multiplier * reward));
        EXPECT_EQ(w->multipliedText->text, std::to_string(w->_multipliedValue));
    }
}

TEST_F(Win, ThePointerSwingsBetweenItsLimits) {
    FinishAndOpenWin(1);
    WinPanelHandler* w = ui().win;
    float lo = 0, hi = 0;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        lo = std::min(lo, w->_currentRotation);
        hi = std::max(hi, w->_currentRotation);
    }
    // Reaching the limits is not enough: the extremes must equal them, so the pointer may not
    // overshoot by part of a frame's step before it turns.
    EXPECT_FLOAT_EQ(lo, -w->_rotationRange);
    EXPECT_FLOAT_EQ(hi, w->_rotationRange);
}

TEST_F(Win, CollectingTwiceStartsTheCoinsOnceAndReloadsOnce2Point5SecondsLater) {
    FinishAndOpenWin(1);
    // The reward is already included here. Collecting shows it and reloads the scene but credits
    // nothing, which is why the same amount is expected after the reload.
    const int gold = DinoProgress::Gold();
    CurrencyCollector* coins = CurrencyCollector::instance;
    ASSERT_NE(coins, nullptr);
    // Reloads are counted as a difference, because loading the scene for this test has already
    // raised the counter.
    const int built = builds;
    ASSERT_TRUE(Tap(ui().collectButton));
    EXPECT_TRUE(coins->moving());
    EXPECT_EQ(coins->spawnCount, 10);
    Seconds(1.0);
    const int moved = coins->movedCurrencyUnits();
    ASSERT_TRUE(Tap(ui().collectButton));
    // A restarted flight would begin its count again and could fall below the number read before
    // the second tap.
    EXPECT_GE(coins->movedCurrencyUnits(), moved) << "the flight went on, not started again";
    Seconds(1.3);
    // About 2.3 s have passed since the first tap, just short of the 2.5 s at which the reload is
    // due.
    EXPECT_EQ(builds, built) << "not before 2.5 s";
    EXPECT_FALSE(coins->moving());
    EXPECT_EQ(ui().ui->cashCountTexts.back()->text, std::to_string(gold)) << "counted up";
    // This runs to about 5.3 s. If the second tap had planned a reload of its own, it would have
    // come at about 3.5 s and the count would be two.
    Seconds(3.0);
    EXPECT_EQ(builds, built + 1) << "one reload";
    EXPECT_EQ(DinoProgress::Gold(), gold);
    EXPECT_EQ(ui().ui->cashCountTexts.front()->text, std::to_string(gold)) << "on the new menu";
}

}  // namespace
