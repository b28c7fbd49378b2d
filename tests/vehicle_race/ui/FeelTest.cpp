// The race's feedback: the stripe leaves after the first form tap or on its own, a wrong form
// stuck at the stairs gets the bump and a ring on the button that moves there, the finish
// shows its place, a broken ball is heard, and a race without pictures builds none of the
// effects.
#include <gtest/gtest.h>

#include <algorithm>

#include "boot/AudioManager.h"
#include "boot/CameraController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/vehicle_race/ui/RaceUiFixture.h"
#include "vehicle_race/BallHurdle.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/RaceVisuals.h"
#include "vehicle_race/SimplePlatform.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ui/RaceFeel.h"
#include "vehicle_race/ui/StripeFade.h"
#include "vehicle_race/ui/UiManager.h"

using raceuitest::RaceUiTest;

namespace {

class Feel : public RaceUiTest {
protected:
    // A short course: road, stairs, finish; the runner and the car offered.
    void LoadCourse(PlatformTypes middle = PlatformTypes::Stairs) {
        table_ = RaceContent::Get().levels;
        table_.Data.resize(1);
        table_.Data[0].platforms = {PlatformTypes::Road_1, middle, PlatformTypes::Finish};
        table_.Data[0].vehicles = {VehicleType::Stickman, VehicleType::Car};
        RaceSceneOptions options;
        options.testing = true;
        options.level = 0;
        options.levels = &table_;
        engine::PlayerPrefs::SetInt("Level", 5);
        LoadRace(options);
    }
    // Taps start and waits for the race to be under way.
    void StartRace() {
        ASSERT_TRUE(Tap(ui().startButton));
        for (int i = 0; i < 600 && !manager().raceStarted(); ++i) Frames(1);
        ASSERT_TRUE(manager().raceStarted());
    }
    static RaceFeel* FeelOf() {
        engine::GameObject* go = engine::GameObject::Find("RaceFeel");
        return go ? go->GetComponent<RaceFeel>() : nullptr;
    }
    static bool HintShown(ShapeTransfromButtonHandler* b) {
        engine::Transform* hint = b->transform()->Find("Hint");
        return hint && hint->gameObject()->activeInHierarchy();
    }
    NewLevelDataSO table_;
};

// The stripe lands 1.4 s after start; untouched it stays up for its hold, then fades away; a
// form tap before it lands takes it away right after landing.
TEST_F(Feel, TheStripeFadesAtTheFirstFormTapOrAfterItsHold) {
    for (bool tap : {false, true}) {
        SCOPED_TRACE(tap ? "tapped" : "untouched");
        LoadCourse();
        StripeFade* stripe = manager().stripeFade;
        ASSERT_NE(stripe, nullptr);
        ASSERT_TRUE(Tap(ui().startButton));
        if (tap) {
            Seconds(0.5);
            manager().VehicleChanged(VehicleType::Car);  // what a form button reports
        }
        Seconds(stripe->landsAfter + 0.2);
        EXPECT_EQ(stripe->fading(), tap);
        if (!tap) {
            EXPECT_TRUE(Shown(stripe->gameObject())) << "held after landing";
            Seconds(stripe->holdSeconds);
        }
        Seconds(stripe->fadeSeconds + 0.1);
        EXPECT_FALSE(Shown(stripe->gameObject()));
    }
}

// The car stops at the stairs: after a moment the race counts it stuck, the camera bumps back
// and the runner's button (the form that climbs) gets its ring; on foot the ring goes.
TEST_F(Feel, AWrongFormStuckAtTheStairsPointsAtTheFormThatClimbs) {
    LoadCourse();
    RaceFeel* feel = FeelOf();
    ASSERT_NE(feel, nullptr);
    StartRace();
    ShapeTransfromButtonHandler* runner = ui().FormButton(VehicleType::Stickman);
    ShapeTransfromButtonHandler* car = ui().FormButton(VehicleType::Car);
    ASSERT_TRUE(Tap(car));
    bool stuck = false;
    for (int i = 0; i < 60 * 20 && !stuck; ++i) {
        Frames(1);
        stuck = feel->stuck();
    }
    ASSERT_TRUE(stuck) << "the car never stopped";
    VehicleType right = VehicleType::Car;
    ASSERT_TRUE(feel->RightForm(right));
    EXPECT_EQ(right, VehicleType::Stickman);
    Frames(2);
    EXPECT_TRUE(HintShown(runner));
    EXPECT_FALSE(HintShown(car));
    ASSERT_TRUE(Tap(runner));
    Seconds(1.5);
    EXPECT_FALSE(feel->stuck()) << "climbing";
    EXPECT_FALSE(HintShown(runner));
}

// Crossing the line: the place pop-up of the finishing position shows, the camera follows
// through instead of freezing.
TEST_F(Feel, TheFinishShowsThePlaceAndTheCameraFollowsThrough) {
    LoadCourse();
    StartRace();
    ASSERT_NE(CameraController::inst, nullptr);
    EXPECT_TRUE(CameraController::inst->followThroughFinish);
    LEVELMANAGER* lm = LEVELMANAGER::Instance;
    for (int i = 0; i < 60 * 60 && !lm->loadOnce; ++i) Frames(1);
    ASSERT_TRUE(lm->loadOnce) << "the runner never finished";
    Frames(2);
    const char* names[] = {"Place1st", "Place2nd", "Place3rd", "Place4th"};
    const int shown = std::min(lm->playerPosition, 3);
    for (int i = 0; i < 4; ++i) {
        engine::Transform* place = manager().Gameplay->transform()->Find(names[i]);
        ASSERT_NE(place, nullptr) << names[i];
        EXPECT_EQ(place->gameObject()->activeInHierarchy(), i == shown) << names[i];
    }
    const engine::Vector3 at = CameraController::inst->transform()->position();
    Seconds(0.5);
    EXPECT_NE(CameraController::inst->transform()->position(), at) << "not frozen at the line";
}

// A ball its breaker smashes is heard: the scene's ball break sound.
TEST_F(Feel, ABrokenBallIsHeard) {
    LoadCourse(PlatformTypes::Road_Ball_Hurdle);
    BallHurdle* ball = nullptr;
    for (const auto& seg : LEVELMANAGER::Instance->placed)
        if (seg.platform && !ball) ball = seg.platform->GetComponentInChildren<BallHurdle>();
    ASSERT_NE(ball, nullptr);
    AudioManager* audio = ui().audio;
    ASSERT_NE(audio->clips.at(AudioManager::kBallBreak), nullptr) << "data/audio/ball_break.wav";
    Seconds(0.5);
    ASSERT_FALSE(audio->audio->isPlaying());
    ball->disableHurdle();
    EXPECT_TRUE(ball->broken());
    EXPECT_TRUE(audio->audio->isPlaying());
}

// A race nobody looks at (headless, no screenshot) builds no effects and keeps the frozen
// finish camera.
TEST_F(Feel, ARaceWithoutPicturesBuildsNoEffects) {
    RaceVisuals::SetWanted(false);
    LoadCourse();
    EXPECT_EQ(FeelOf(), nullptr);
    EXPECT_FALSE(CameraController::inst->followThroughFinish);
    RaceVisuals::SetWanted(true);
}

}  // namespace
