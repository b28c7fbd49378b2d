#pragma once
// The program's frame loops. Headless: as fast as possible with a fixed frame step of 1/60 s,
// so a run is reproducible. Windowed: real time, paced to Application::targetFrameRate.
// Both stop at the frame or game-time limit, on Quit, on a shutdown signal, or (windowed)
// when the window closes.
#include <cstdint>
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
};

}  // namespace app
