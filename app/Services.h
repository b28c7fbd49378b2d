#pragma once
// Everything a run of the game stands on, created and torn down in one place. The program,
// the tools, the benchmarks and the tests that start the game all start it here, each with
// its Wiring (the whole game for the program):
//   Start:    platform settings from the command line, the Engine, the window (when there is
//             a display and the wiring opens one), the modules (prefs, physics, tweens...), the
//             scenes, then the first scene.
//   Run:      the headless or the windowed frame loop.
//   Shutdown: Engine::Shutdown (OnApplicationQuit, scenes destroyed), the modules in reverse
//             order (the preference store is closed last), then the engine and the window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "app/Modules.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/LaunchOptions.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

// What a run is made of.
struct Wiring {
    // Started in this order, shut down in reverse.
    std::vector<Module> modules;
    // Opens the window and installs the renderer. Null: every run is headless and draws
    // nothing (tools, tests), whatever the display.
    std::function<std::unique_ptr<engine::GameWindow>(
        engine::Engine&, const engine::GameWindowOptions&, std::string&)>
        openWindow;
    // Registers the scenes with the run's options (their builders get them); the run then
    // enters LaunchOptions::scene. False (after logging why: broken scene data) stops the run
    // with status 1. Null: no scene is registered or entered (the caller does its own).
    std::function<bool(const engine::LaunchOptions&)> scenes;
};

// The program: every module of the game, the SDL window, every scene.
Wiring GameWiring();

class Services {
public:
    explicit Services(engine::LaunchOptions options);
    Services(engine::LaunchOptions options, Wiring wiring);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // 0 when the program can run; otherwise its exit status (after an error line): 2 for a
    // scene index the game does not have, a module that refuses what the run was given
    // (Module::badInput) or broken scene data; 1 when the window or another module cannot
    // start (the modules started before it are shut down by Shutdown).
    int Start();
    struct Result {
        RunSummary summary;
        int exitCode = 0;  // 128 + signal after a shutdown signal; 1 when the screenshot failed
    };
    Result Run();
    // Idempotent; also run by the destructor. False when a module could not save what the run
    // made (the event log, the preferences): the run then ends with exit status 1.
    bool Shutdown();

    engine::Engine& engine() { return *engine_; }
    bool windowed() const { return window_ != nullptr; }
    engine::GameWindow* window() { return window_.get(); }
    // The options as the run uses them (headless resolved, seed chosen).
    const engine::LaunchOptions& options() const { return options_; }

private:
    bool OpenWindow(bool hidden);

    engine::LaunchOptions options_;
    Wiring wiring_;
    // Declared before the engine so that it is destroyed after it: the renderer's systems in
    // the engine still need the window's context when they go.
    std::unique_ptr<engine::GameWindow> window_;
    std::unique_ptr<engine::Engine> engine_;
    size_t installed_ = 0;
    bool shutDown_ = false;
    bool shutdownClean_ = true;
};

}  // namespace app
