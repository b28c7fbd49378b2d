#pragma once
// The modules of the game, each a step of start-up with its shutdown. BuildModules() is the
// program's list in start-up order; tools and tests that start only part of the game pick the
// modules they need from app::modules and hand them to app::Services in an app::Wiring.
#include <functional>
#include <vector>

namespace engine {
class Engine;
struct LaunchOptions;
}  // namespace engine

namespace app {

struct Module {
    const char* name;
    // After the engine (and the window) exist, before the scenes are registered. False (after
    // an error line saying why) stops the start: exit status 2 when the module is `badInput`
    // (it only fails on what the run was given: flags, settings, data), else 1.
    std::function<bool(engine::Engine&, const engine::LaunchOptions&)> install;
    // After Engine::Shutdown, in reverse start-up order; may be empty. False (after an error
    // line) when something of the run could not be saved: exit status 1.
    std::function<bool()> shutdown;
    bool badInput = false;
};

namespace modules {
Module Prefs();          // the store at --prefs, else the game's default location
Module PrefsInMemory();  // a fresh store that lives only as long as the run (tools, tests)
Module Physics();
Module Anim();
Module Audio();  // a sound device for windowed runs, the null device when headless
Module Ui();
Module Render();  // the render components of prefabs (the window is opened by Services)
Module Sdk();     // the simulated SDKs' settings (data/sdk_sim.json, --sim) and the event log
Module Ads();     // the simulated ad networks, drawn over the game when there is a window
// Every game table (the race's, the dino race's, the town's) registered with the process content
// set, then loaded and checked in one pass; broken content stops the start with every problem.
Module Content();
Module RaceContent();  // the race's tables alone, loaded (race tools and tests)
Module RaceVisuals();  // the race's looks only when something draws them
Module RaceUi();
Module DinoUi();     // the dino scene's interface
Module DevCamera();  // the free-flying developer camera, in a window
}  // namespace modules

// The whole game, in start-up order.
std::vector<Module> BuildModules();

}  // namespace app
