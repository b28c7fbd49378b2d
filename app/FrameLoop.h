#pragma once
// The program's frame loops. Headless: as fast as possible with a fixed frame step of 1/60 s,
// so a run is reproducible. Windowed: real time, paced to Application::targetFrameRate.
// Both stop at the frame or game-time limit, on Quit, on a shutdown signal, or (windowed)
// when the window closes.
#include <cstdint>
#include <functional>
#include <optional>

namespace engine {
class Engine;
class GameWindow;
}  // namespace engine

namespace app {

class FrameStats;

struct LoopLimits {
    std::optional<int64_t> frames;
    std::optional<double> seconds;
};

struct RunSummary {
    int64_t frames = 0;
    double gameSeconds = 0;  // frame time handed to the engine
    double wallSeconds = 0;
    int signal = 0;  // the shutdown signal that ended the run, or 0
    bool windowClosed = false;
};

class FrameLoop {
public:
    static constexpr double kHeadlessStep = 1.0 / 60.0;

    // `stats` (may be null) records every frame's times.
    static RunSummary RunHeadless(engine::Engine& engine, const LoopLimits& limits,
                                  FrameStats* stats = nullptr);
    static RunSummary RunWindowed(engine::Engine& engine, engine::GameWindow& window,
                                  const LoopLimits& limits, FrameStats* stats = nullptr);
#ifdef __EMSCRIPTEN__
    // The browser's loop: one frame per animation callback (the browser paces it to the
    // display), so this returns at once. `afterFrame` runs after every frame; `finished` once,
    // when the loop stops for the same reasons as RunWindowed's. Everything passed must
    // outlive the loop.
    static void RunInBrowser(engine::Engine& engine, engine::GameWindow& window,
                             const LoopLimits& limits, FrameStats* stats,
                             std::function<void()> afterFrame,
                             std::function<void(const RunSummary&)> finished);
#endif
};

}  // namespace app
