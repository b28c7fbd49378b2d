#pragma once
// Everything the program runs on, created and torn down in one place:
//   Start:    platform settings from the command line, the Engine, the window (when there is
//             a display and a renderer), the modules (prefs, physics, tweens...), the scenes,
//             then the first scene.
//   Run:      the headless or the windowed frame loop.
//   Shutdown: Engine::Shutdown (OnApplicationQuit, scenes destroyed), the modules in reverse
//             order (the preference store is closed last), then the engine and the window.
#include <memory>
#include <vector>

#include "app/FrameLoop.h"
#include "app/Modules.h"
#include "engine/platform/LaunchOptions.h"

namespace engine {
class Engine;
class GameWindow;
}  // namespace engine

namespace app {

class Services {
public:
    explicit Services(engine::LaunchOptions options);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // 0 when the program can run; otherwise its exit status (after an error line): 2 for a
    // scene index the build does not have, 1 when the window or a module cannot start.
    int Start();
    struct Result {
        RunSummary summary;
        int exitCode = 0;  // 128 + signal after a shutdown signal; 1 when the screenshot failed
    };
    Result Run();
    // Idempotent; also run by the destructor.
    void Shutdown();

    engine::Engine& engine() { return *engine_; }
    bool windowed() const { return window_ != nullptr; }
    // The options as the run uses them (headless resolved, seed chosen).
    const engine::LaunchOptions& options() const { return options_; }

private:
    bool OpenWindow(bool hidden);

    engine::LaunchOptions options_;
    // Declared before the engine so that it is destroyed after it: the renderer's systems in
    // the engine still need the window's context when they go.
    std::unique_ptr<engine::GameWindow> window_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<Module> modules_;
    size_t installed_ = 0;
    bool shutDown_ = false;
};

}  // namespace app
