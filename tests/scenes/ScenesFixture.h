#pragma once
// The game's scenes as the program runs them, headless: app::Services with the game's modules
// (a fresh in-memory store, physics, tweens, silent audio, the event system, the simulated
// SDKs and ads, every game table and the race interface); each test registers the scenes it
// needs.
#include <gtest/gtest.h>

#include <string>

#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/Screen.h"
#include "scenes/SceneIds.h"
#include "tests/support/TestEngine.h"
#include "tests/support/game/TestGame.h"

namespace scenestest {

inline app::Wiring ScenesWiring() {
    using namespace app::modules;
    app::Wiring w;
    w.modules = {PrefsInMemory(), Physics(), Anim(),    Audio(),       Ui(),
                 Sdk(),           Ads(),     Content(), RaceVisuals(), RaceUi()};
    return w;
}

inline engine::LaunchOptions ScenesLaunch() {
    engine::LaunchOptions o = testsupport::TestGame::Headless();
    o.seconds = 1000;  // the tests drive the frames
    return o;
}

class ScenesTest : public ::testing::Test {
protected:
    ScenesTest() { engine::Screen::SetResolution(540, 960); }

    // The run's options, as the program hands them to RegisterScenes.
    const engine::LaunchOptions& launch() { return t.services().options(); }
    int Active() { return t.engine().activeScene().buildIndex(); }
    // The live object of that name in the active scene (nullptr if none).
    engine::GameObject* InActive(const std::string& name) {
        for (const auto& o : t.engine().activeScene().objects())
            if (!o->isDestroyed() && o->name == name) return o.get();
        return nullptr;
    }

    testsupport::TestGame t{ScenesWiring(), ScenesLaunch()};
};

}  // namespace scenestest
