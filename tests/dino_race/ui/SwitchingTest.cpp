// The species buttons of the race panel, tapped through the event system.
#include <gtest/gtest.h>

#include "dino_race/DinoController.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/ui/DinoSwitchingButton.h"
#include "dino_race/ui/GameplayPanelHandler.h"
#include "dino_race/ui/PanelManager.h"
#include "dino_race/ui/UIManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "tests/dino_race/ui/DinoUiFixture.h"

namespace {

using dinouitest::DinoUiTest;
using Switching = DinoUiTest;

// The order matters: the buttons are expected in this order and the first species is the one
// selected at the start. Ankylosaurus has to be in the list for the revive test that expects its
// button to be selected.
const std::vector<DinoType> kFour = {DinoType::Struthiomimus, DinoType::Elasmosaurus,
                                     DinoType::Styracosaurus, DinoType::Ankylosaurus};

DinoSwitchingButton* Button(const DinoInterfaceObjects& o, DinoType t) {
    return o.gameplay->ButtonFor(static_cast<int>(t));
}

TEST_F(Switching, PlayStartsTheRaceWithOneButtonPerSpeciesAndTheFirstSelected) {
    UseLevel(kFour);
    Load();
    EXPECT_FALSE(Shown(ui().gameplay));
    EXPECT_EQ(LevelManager::Instance->currentLevelState, LevelSate::ToBeStarted);
    Play();
    EXPECT_EQ(LevelManager::Instance->currentLevelState, LevelSate::InPlay);
    EXPECT_TRUE(Shown(ui().gameplay));
    EXPECT_FALSE(ui().ui->mainMenuPanelGmObj->activeSelf());
    // An ASSERT, because the loop below indexes buttons by the position in kFour and must not run
    // past a shorter list.
    ASSERT_EQ(ui().gameplay->buttons.size(), kFour.size());
    for (size_t i = 0; i < kFour.size(); ++i) {
        SCOPED_TRACE(ToString(kFour[i]));
        DinoSwitchingButton* b = ui().gameplay->buttons[i];
        EXPECT_EQ(b->dinoType, kFour[i]);
        EXPECT_EQ(b->_selected, i == 0);
        EXPECT_TRUE(Shown(b));
        EXPECT_FALSE(b->iconImage->sprite.empty());
    }
    EXPECT_EQ(DinoSwitchingButton::_selectedButton.get(), ui().gameplay->buttons[0]);
    // The player's icon stands out on the strip.
    const auto& icons = ui().gameplay->dinoIconsRTs;
    // One icon per racer, the player's included. The size is asserted before _playerIconIndex is
    // used as an index into the list.
    ASSERT_EQ(icons.size(), race().racers.size());
    EXPECT_FLOAT_EQ(icons[ui().gameplay->_playerIconIndex]->transform()->localScale().x, 1.1f);
}

TEST_F(Switching, TappingTheSelectedButtonDoesNothing) {
    UseLevel(kFour);
    Load();
    Play();
    // The race starts with a switch under way, and a tap during a switch is ignored. Without this
    // wait the test would pass for that reason and not because the button is already selected.
    Seconds(0.3);  // the switch in progress is over
    DinoSwitchingButton* first = Button(ui(), DinoType::Struthiomimus);
    const engine::Vector3 scale = first->transform()->localScale();
    // A true result from Tap does not mean that the selection changed: it is expected here, where
    // the tap must have no effect.
    ASSERT_TRUE(Tap(first));
    EXPECT_TRUE(first->_selected);
    EXPECT_EQ(first->transform()->localScale(), scale);
    EXPECT_FALSE(race().player->isTransiting) << "no switch was started";
    EXPECT_EQ(race().player->currentDinoType(), DinoType::Struthiomimus);
}

TEST_F(Switching, SelectingDeselectsTheOldButtonToItsSetUpLook) {
    UseLevel(kFour);
    Load();
    Play();
    Seconds(0.3);  // the switch in progress is over
    DinoSwitchingButton* first = Button(ui(), DinoType::Struthiomimus);
    DinoSwitchingButton* swimmer = Button(ui(), DinoType::Elasmosaurus);
    // Both values are read while the swimmer is still unselected. They give the set-up look that
    // the selected look is later compared with.
    const engine::Vector3 setUp = swimmer->_originalScale;
    const std::string deselected = swimmer->bgImage->sprite;
    ASSERT_NE(first->bgImage->sprite, deselected) << "selected and deselected looks differ";

    ASSERT_TRUE(Tap(swimmer));
    EXPECT_TRUE(swimmer->_selected);
    EXPECT_FALSE(first->_selected);
    EXPECT_EQ(first->transform()->localScale(), first->_originalScale);
    EXPECT_EQ(first->bgImage->sprite, first->deselectedSprite);
    // The factor applies to the set-up scale and not to the current one, so selecting a button
    // again and again cannot make it grow.
    EXPECT_EQ(swimmer->transform()->localScale(), setUp * swimmer->selectedScaleFactor);
    EXPECT_EQ(swimmer->bgImage->sprite, swimmer->selectedSprite);
    // The buttons change with the tap itself, but the racer's form is checked after the transition
    // has had time to end.
    Seconds(0.3);  // the switch in progress is over
    EXPECT_EQ(race().player->currentDinoType(), DinoType::Elasmosaurus);
}

TEST_F(Switching, ATapDuringASwitchChangesNeitherTheButtonsNorTheForm) {
    UseLevel(kFour);
    Load();
    Play();
    Seconds(0.3);  // the switch in progress is over
    DinoSwitchingButton* swimmer = Button(ui(), DinoType::Elasmosaurus);
    DinoSwitchingButton* breaker = Button(ui(), DinoType::Styracosaurus);
    ASSERT_TRUE(Tap(swimmer));
    // Guards the premise of the test: if the first tap had not started a switch, the second would
    // be an ordinary selection.
    ASSERT_TRUE(race().player->isTransiting);
    const engine::Vector3 scale = breaker->transform()->localScale();
    ASSERT_TRUE(Tap(breaker));  // a frame later: still switching
    EXPECT_FALSE(breaker->_selected);
    EXPECT_EQ(breaker->transform()->localScale(), scale);
    EXPECT_TRUE(swimmer->_selected);
    Seconds(0.3);  // the switch in progress is over
    EXPECT_EQ(race().player->currentDinoType(), DinoType::Elasmosaurus);
}

// Button and racer are separate states. With a dead player the selection still moves to the tapped
// button, while the switch behind it does not happen, so the two differ afterwards.
TEST_F(Switching, ADeadPlayersTapSelectsTheButtonButTheFormStays) {
    UseLevel(kFour);
    Load();
    Play();
    Seconds(0.3);  // the switch in progress is over
    race().player->currentActivatedDinoController->Die();
    DinoSwitchingButton* breaker = Button(ui(), DinoType::Styracosaurus);
    ASSERT_TRUE(Tap(breaker));
    EXPECT_TRUE(breaker->_selected);
    EXPECT_FALSE(Button(ui(), DinoType::Struthiomimus)->_selected);
    Seconds(0.3);  // the switch in progress is over
    EXPECT_EQ(race().player->currentDinoType(), DinoType::Struthiomimus);
}

TEST_F(Switching, DeathOpensTheFailedPanelAndReviveClearsItAsAnkylosaurus) {
    UseLevel(kFour);
    Load();
    Play();
    Seconds(0.3);  // the switch in progress is over
    race().player->currentActivatedDinoController->Die();
    // The two waits bracket the opening of the panel: still closed 1.4 s after the death, open by
    // about 1.7 s.
    Seconds(1.4);
    EXPECT_FALSE(ui().failedPanel->isActive) << "the panel waits for the death animation";
    Seconds(0.3);
    ASSERT_TRUE(ui().failedPanel->isActive);
    EXPECT_EQ(LevelManager::Instance->currentLevelState, LevelSate::Failed);
    // Frames go on being stepped while the game is paused, so the wait can run past the moment
    // when the time scale drops to zero.
    Seconds(1.5);  // the panel is up and the game paused behind it
    EXPECT_EQ(engine::Time::timeScale(), 0.f);

    // The checks after this tap run without a wait: the death flag, level state, time scale and
    // button selection must all be restored by the tap itself. The form follows after the switch.
    ASSERT_TRUE(Tap(ui().reviveButton));
    EXPECT_FALSE(race().player->died);
    EXPECT_EQ(LevelManager::Instance->currentLevelState, LevelSate::InPlay);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(ui().failedPanel->isActive);
    EXPECT_TRUE(Button(ui(), DinoType::Ankylosaurus)->_selected);
    Seconds(0.3);  // the switch in progress is over
    EXPECT_EQ(race().player->currentDinoType(), DinoType::Ankylosaurus);
    // isActive is already false right after the tap, but whether the panel is hidden is checked
    // only now, about 0.8 s later, which leaves time for it to close.
    Seconds(0.5);
    EXPECT_FALSE(Shown(ui().failedPanel)) << "a closed panel is hidden";
}

TEST_F(Switching, ReviveWithoutAnAnkylosaurusButtonSwitchesTheRacerItself) {
    // Two species without Ankylosaurus, so revive finds no button to select and has to change the
    // racer directly.
    UseLevel({DinoType::Struthiomimus, DinoType::Elasmosaurus});
    Load();
    Play();
    Seconds(0.3);  // the switch in progress is over
    race().player->currentActivatedDinoController->Die();
    Seconds(2.5);  // the death animation, then the panel with its buttons
    ASSERT_TRUE(ui().failedPanel->isActive);
    ASSERT_TRUE(Tap(ui().reviveButton));
    Seconds(0.3);  // the switch in progress is over
    EXPECT_EQ(race().player->currentDinoType(), DinoType::Ankylosaurus);
    EXPECT_TRUE(Button(ui(), DinoType::Struthiomimus)->_selected) << "no button claims the form";
}

}  // namespace
