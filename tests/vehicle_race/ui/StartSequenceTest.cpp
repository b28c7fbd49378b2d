// The start control, the form buttons' reveal one by one, the race start, and switching forms
// by tapping the row.
#include <gtest/gtest.h>

#include "boot/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/vehicle_race/ui/RaceUiFixture.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ui/CashEffect.h"
#include "vehicle_race/ui/ShapeTransfromButtonHandler.h"
#include "vehicle_race/ui/UiManager.h"

using raceuitest::RaceUiTest;

namespace {

using StartSequence = RaceUiTest;

// Levels with different numbers of forms: with n buttons the race starts 1.5 + 0.3 n seconds
// after the tap, and button k stops spinning at 1.5 + 0.3 k.
TEST_F(StartSequence, RevealsButtonsOneByOneThenStartsTheRace) {
    // Picks up to three levels, each with a different number of forms from the one picked before
    // it. Counts of 3, 3, 4, 3, 5 give indexes 0, 2 and 3. Only neighbouring picks are compared,
    // so a count may come back, but two picks are enough to prove that the timing follows the
    // number of buttons.
    std::vector<int> levels;
    size_t lastCount = 0;
    for (int i = 0; i < LevelCount(); ++i) {
        const size_t n = Forms(i).size();
        if (n != lastCount && levels.size() < 3) {
            levels.push_back(i);
            lastCount = n;
        }
    }
    ASSERT_GE(levels.size(), 2u) << "the level table should offer different numbers of forms";

    for (int level : levels) {
        SCOPED_TRACE("level index " + std::to_string(level));
        RaceSceneOptions options;
        options.testing = true;
        options.level = level;
        LoadRace(options);
        const int n = static_cast<int>(manager().vehicleButtons.size());
        ASSERT_EQ(n, static_cast<int>(Forms(level).size()));
        AudioManager* audio = ui().audio;

        ASSERT_TRUE(Tap(ui().startButton));
        EXPECT_FALSE(Shown(manager().mainMenu));
        EXPECT_TRUE(Shown(manager().Gameplay));
        EXPECT_TRUE(audio->repeatingSource->isPlaying()) << "the reveal sound runs";
        // Tap() reports false when the control cannot be tapped, which is how a second start is
        // ruled out.
        EXPECT_FALSE(Tap(ui().startButton)) << "the start control is gone";

        // Seconds since the tap. runTo() takes a time on this clock and advances only by the
        // difference, so the waits do not add up to a drift: after 1.45, runTo(1.55) runs 0.1 s.
        // Its targets must not go backwards.
        double at = 0.0;
        auto runTo = [&](double when) {
            Seconds(when - at);
            at = when;
        };
        // Each button is checked 0.05 s before and after its moment. With three buttons they stop
        // at 1.5, 1.8 and 2.1 s, and the race starts at 2.4 s, one more step of 0.3 s after the
        // last.
        for (int k = 0; k < n; ++k) {
            runTo(1.5 + 0.3 * k - 0.05);
            EXPECT_FALSE(manager().vehicleButtons[k]->StopAnimation) << k;
            runTo(1.5 + 0.3 * k + 0.05);
            EXPECT_TRUE(manager().vehicleButtons[k]->StopAnimation) << k;
            EXPECT_FALSE(GameManager::instance->raceStarted());
        }
        runTo(1.5 + 0.3 * n - 0.05);
        EXPECT_FALSE(GameManager::instance->raceStarted());
        runTo(1.5 + 0.3 * n + 0.05);
        EXPECT_TRUE(GameManager::instance->raceStarted());
        EXPECT_TRUE(manager().raceStarted());
        for (VehicleMainController* r : GameManager::instance->vehicleMainControllers)
            EXPECT_TRUE(r->gameStarted);
        EXPECT_FALSE(audio->repeatingSource->isPlaying()) << "the reveal sound stops";
        EXPECT_TRUE(audio->BgMusic->isPlaying()) << "the music starts";

        // Half a second or so past the start, each button must have settled: its spinning
        // animation is off and its vehicle picture is on.
        runTo(1.5 + 0.3 * n + 0.6);
        for (ShapeTransfromButtonHandler* b : manager().vehicleButtons) {
            EXPECT_TRUE(b->revealed());
            EXPECT_FALSE(b->animation->enabled());
            EXPECT_TRUE(b->vehicle->enabled());
        }
        // The stripe has jumped into place under the gameplay screen.
        engine::Transform* stripe = manager().stripeText->transform();
        EXPECT_EQ(stripe->parent(), manager().Gameplay->transform());
        // The target is read from the scene, not written here as numbers, so moving the layout
        // does not break the test. Half a unit of difference is allowed on x and y.
        const engine::Vector3 target = manager().stripeText->obj->localPosition();
        EXPECT_NEAR(stripe->localPosition().x, target.x, 0.5f);
        EXPECT_NEAR(stripe->localPosition().y, target.y, 0.5f);
    }
}

// Tapping a form switches the player and gives every other button its not-selected look.
TEST_F(StartSequence, SwitchingByButton) {
    int level = -1;
    // Takes the first level with three or more forms, so that each tap has at least two other
    // buttons to turn to the not-selected look.
    for (int i = 0; i < LevelCount() && level < 0; ++i)
        if (Forms(i).size() >= 3) level = i;
    ASSERT_GE(level, 0);
    RaceSceneOptions options;
    options.testing = true;
    options.level = level;
    LoadRace(options);
    ASSERT_TRUE(Tap(ui().startButton));
    Seconds(1.5 + 0.3 * manager().vehicleButtons.size() + 0.6);

    VehicleMainController* player = ui().formHandlers[0]->player;
    ASSERT_NE(player, nullptr);
    ShapeTransfromButtonHandler* stickman = ui().FormButton(VehicleType::Stickman);
    // Checks the whole row, not only the tapped button: exactly one may look selected, and each
    // button must show one of its two looks and hide the other.
    auto looks = [&](ShapeTransfromButtonHandler* selectedOne) {
        for (ShapeTransfromButtonHandler* b : manager().vehicleButtons) {
            const bool on = b == selectedOne;
            EXPECT_EQ(b->selected->activeSelf(), on) << ToString(b->ButtonShape);
            EXPECT_EQ(b->NotSelected->activeSelf(), !on) << ToString(b->ButtonShape);
        }
    };
    // A level need not offer this form, in which case there is no button to check.
    if (Shown(stickman)) looks(stickman);  // racers start on foot

    for (ShapeTransfromButtonHandler* b : manager().vehicleButtons) {
        if (b->ButtonShape == VehicleType::HoverBoard) continue;  // bought with an ad
        SCOPED_TRACE(ToString(b->ButtonShape));
        ASSERT_TRUE(Tap(b));
        // The request is set at once by the tap, but the running controller changes only when the
        // switch completes. That is why the type is checked again after the wait.
        EXPECT_EQ(player->newVehicleType, b->ButtonShape);
        looks(b);
        Seconds(0.8);  // the switch completes
        ASSERT_NE(player->currcontroller, nullptr);
        EXPECT_EQ(player->currcontroller->type(), b->ButtonShape);
    }

    // Near the finish the row goes dead: taps change nothing.
    manager().DisableButtons();
    const VehicleType before = player->newVehicleType;
    for (ShapeTransfromButtonHandler* b : manager().vehicleButtons) {
        EXPECT_FALSE(b->GetComponent<engine::Button>()->interactable);
        const bool wasSelected = b->selected->activeSelf();
        // The result of the tap is ignored: what matters is that neither the requested form nor
        // the button's look changes.
        Tap(b);
        EXPECT_EQ(player->newVehicleType, before);
        EXPECT_EQ(b->selected->activeSelf(), wasSelected);
    }
}

TEST_F(StartSequence, TheFirstRaceShowsTheStartHandAndTheTutorialHandOnButtons) {
    LoadRace();
    // The start hand is expected for level 1, so this makes sure that a fresh load really gives
    // the first race before the hand is checked.
    ASSERT_EQ(manager().levelNumber, 1);
    EXPECT_TRUE(Shown(manager().startTutorialHand));
    ASSERT_TRUE(Tap(ui().startButton));
    // The buttons are revealed and the race has started 0.2 s ago, so the row can be tapped.
    Seconds(1.5 + 0.3 * manager().vehicleButtons.size() + 0.2);
    // The race's tutorial hint points at a shown button through the interface's hands.
    ShapeTransfromButtonHandler* first = manager().vehicleButtons.front();
    // Called directly, so the test does not depend on when the race itself would give the hint.
    ui().tutorial->SetTutorial(first->ButtonShape);
    EXPECT_TRUE(Shown(first->hand));
    ASSERT_TRUE(Tap(first));
    EXPECT_FALSE(Shown(first->hand)) << "tapping a button puts its hand away";
}

}  // namespace
