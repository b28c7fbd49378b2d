#pragma once
// A headless race scene with its interface, built as the program builds it: the modules the
// interface needs started through app::Services, the race scene of the race module with the
// interface joined through SceneExtensions, the loader as scene 0, a fresh in-memory preference
// store and a recording vibration backend. Controls are tapped
// through the event system at their place on the 540 x 960 screen, as a finger would.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "boot/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "scenes/RaceScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/game/TestGame.h"
#include "vehicle_race/RaceEnums.h"
#include "vehicle_race/TutorialHandler.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/ui/RaceInterfaceBuilder.h"
#include "vehicle_race/ui/ShapeTransfromButtonHandler.h"
#include "vehicle_race/ui/SpeedUpgradeButtonHandler.h"

namespace engine {
class EventSystem;
class GameObject;
}  // namespace engine
class UiManager;

namespace raceuitest {

class RaceUiTest : public ::testing::Test {
protected:
    RaceUiTest();
    ~RaceUiTest() override;

    // Builds the race scene with these options and runs its first frame (the course is built).
    void LoadRace(RaceSceneOptions options = {});
    // The first level of the table whose forms include `type` (-1 when none does).
    static int LevelOffering(VehicleType type);
    static int LevelCount();
    // The first form a level offers.
    static VehicleType FirstForm(int levelIndex);
    // The forms a level offers, in button order.
    static std::vector<VehicleType> Forms(int levelIndex);

    // The interface of the live race scene.
    const RaceInterfaceObjects& ui() const;
    UiManager& manager() const;

    // Brings the ads layer up with the simulated networks (short load and show times; `sim`:
    // more --sim settings, over those) and waits until a rewarded ad is ready. False (after a
    // failure) when none becomes ready; `waitForRewarded` false: does not wait.
    bool EnableAds(const std::vector<std::string>& sim = {}, bool waitForRewarded = true);
    // Runs frames until no full-screen ad is up (the simulation closes it by itself).
    void WaitForAdToClose(double maxSeconds = 10.0);
    // A full-screen ad is up now.
    static bool AdShowing();

    // Runs a frame (so layouts and hit areas are up to date) and taps the control's centre.
    bool Tap(const engine::Component* control);
    // The race's finish line reports the player's exit at `position`; 2 s later the result flow.
    void FinishRace(int position);

    void Frames(int n) { t.Frames(n); }
    void Seconds(double s) { t.Seconds(s); }
    static bool Shown(const engine::GameObject* go);
    static bool Shown(const engine::Component* c);

    testsupport::TestGame t;
    engine::EventSystem* es = nullptr;
    std::vector<int64_t> vibrations;  // milliseconds of every vibration the device got
};

}  // namespace raceuitest
