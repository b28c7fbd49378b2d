#pragma once
// The engine modules of this build, in start-up order. app/CMakeLists.txt links every module
// target that exists and defines MORPHWAY_HAVE_<NAME> for it; a module plugs in by adding its
// entry to BuildModules() (Modules.cpp), without touching main() or the frame loop.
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
    // an error line saying why) stops the program with exit status 1.
    std::function<bool(engine::Engine&, const engine::LaunchOptions&)> install;
    // After Engine::Shutdown, in reverse start-up order; may be empty.
    std::function<void()> shutdown;
};

std::vector<Module> BuildModules();

}  // namespace app
