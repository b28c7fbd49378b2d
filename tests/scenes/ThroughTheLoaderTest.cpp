// Every scene change that goes through the loader names its destination with one helper: the
// triggers of the race and its interface, and the loader then arriving there.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "boot/SplashManager.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "scenes/SceneRegistry.h"
#include "tests/scenes/ScenesFixture.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/ui/UiManager.h"

namespace scenestest {
namespace {

using ThroughTheLoader = ScenesTest;

// Each case starts in the vehicle race, fires one trigger and follows it in two stages: the
// destination written to SplashManager::SceneIndex, then the scenes that become active.
TEST_F(ThroughTheLoader, EveryTriggerGoesThroughTheLoaderToItsScene) {
    ASSERT_TRUE(RegisterScenes(launch()));
    SceneRegistry stands(launch());
    // Two of the cases end in Town, so a minimal one with just a camera is added if RegisterScenes
    // did not provide that scene.
    if (!engine::SceneManager::IsRegistered(BuildIndex(SceneId::Town)))
        stands.Add(SceneId::Town,
                   [](SceneBuild& b) { b.Create("Main Camera")->AddComponent<engine::Camera>(); });
    // before is planted in SceneIndex and after is what the trigger must leave there. They differ
    // wherever the trigger picks its own destination, so one that writes nothing is caught; only
    // UiManager.ReloadLevel keeps the planted Town.
    struct Case {
        const char* trigger;
        std::function<void()> fire;
        SceneId before, after;
    };
    const Case cases[] = {
        {"LEVELMANAGER.ReloadLevel", [] { LEVELMANAGER::Instance->ReloadLevel(); }, SceneId::Town,
         SceneId::VehicleRace},
        {"LEVELMANAGER.loadMeta", [] { LEVELMANAGER::Instance->loadMeta(); }, SceneId::VehicleRace,
         SceneId::Town},
        {"UiManager.reload", [] { UiManager::instance->reload(); }, SceneId::Town,
         SceneId::VehicleRace},
        {"UiManager.ReloadLevel (the scene last asked for)",
         [] { UiManager::instance->ReloadLevel(); }, SceneId::Town, SceneId::Town},
        {"UiManager.ReloadWithInterstatial", [] { UiManager::instance->ReloadWithInterstatial(); },
         SceneId::Town, SceneId::VehicleRace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        // The previous case may have ended in Town, so the race is entered afresh to give the
        // triggers live LEVELMANAGER and UiManager instances.
        t.engine().SwitchScene(BuildIndex(SceneId::VehicleRace));
        t.Frames(1);
        ASSERT_TRUE(LEVELMANAGER::Instance && UiManager::instance);
        SplashManager::SceneIndex = BuildIndex(c.before);
        c.fire();
        // Checked before any frame is stepped: the destination must be set by the trigger itself,
        // ready for the loader to read.
        EXPECT_EQ(SplashManager::SceneIndex, BuildIndex(c.after));
        t.Frames(1);
        EXPECT_EQ(Active(), BuildIndex(SceneId::Loader)) << "the loader first";
        t.Seconds(2.2);
        EXPECT_EQ(Active(), BuildIndex(c.after));
    }
}

}  // namespace
}  // namespace scenestest
