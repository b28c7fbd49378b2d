/*
 * Calls Engine::Frame over and over until ShouldStop ends the run, and gathers counts and times in
 * a RunSummary. The headless and windowed loops block and return the summary; the browser loop
 * keeps its state in a heap object between callbacks and hands the summary to a function. The stop
 * test comes before each frame, so a limit of 0 frames runs none.
 */
#include "app/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/FrameStats.h"
#include "app/ShutdownSignals.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/GameWindow.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// The clock is steady, so a change of the system time cannot make an interval negative.
double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Whichever limit is met first ends the run, and with neither set this stays false. The 1e-9
// absorbs rounding in the game time, which could otherwise fall a hair short of the limit and cost
// an extra frame.
bool LimitReached(const LoopLimits& limits, const RunSummary& s) {
    if (limits.frames && s.frames >= *limits.frames) return true;
    return limits.seconds && s.gameSeconds >= *limits.seconds - 1e-9;
}

// True when the loop must stop before the next frame.
bool ShouldStop(engine::Engine& engine, const LoopLimits& limits, RunSummary& s) {
    // Asked first, so that the signal is recorded in the summary even if a limit is reached at the
    // same moment.
    if (int signo = ShutdownSignals::Received()) {
        s.signal = signo;
        return true;
    }
    return engine.quitRequested() || LimitReached(limits, s);
}

}  // namespace

RunSummary FrameLoop::RunHeadless(engine::Engine& engine, const LoopLimits& limits,
                                  FrameStats* stats) {
    RunSummary s;
    const Clock::time_point start = Clock::now();
    while (!ShouldStop(engine, limits, s)) {
        if (stats) {
            const Clock::time_point t0 = Clock::now();
            engine.Frame(kHeadlessStep);
            // Read after Frame, as it describes the frame just run. Frame's duration includes the
            // render pass, which is therefore subtracted to leave the update time.
            const double render = engine.lastRenderSeconds();
            stats->Record(Since(t0) - render, render, 0.0);
        } else {
            engine.Frame(kHeadlessStep);
        }
        ++s.frames;
        // Counted, not summed, so that --seconds 1 is exactly 60 frames.
        s.gameSeconds = static_cast<double>(s.frames) * kHeadlessStep;
    }
    s.wallSeconds = Since(start);
    return s;
}

RunSummary FrameLoop::RunWindowed(engine::Engine& engine, engine::GameWindow& window,
                                  const LoopLimits& limits, FrameStats* stats) {
    RunSummary s;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    Clock::time_point nextFrame = start;
    while (!ShouldStop(engine, limits, s)) {
        // Events come before the frame, so a closed window ends the run without another update.
        if (!window.PumpEvents()) {
            s.windowClosed = true;
            break;
        }
        // Measured from one frame start to the next, so `delta` includes the previous frame's
        // presenting and sleeping. The first one is close to 0.
        const Clock::time_point now = Clock::now();
        const double delta = std::chrono::duration<double>(now - last).count();
        last = now;
        engine.Frame(delta);
        const Clock::time_point presenting = Clock::now();
        window.Present();
        if (stats) {
            const double render = engine.lastRenderSeconds();
            const double swap = Since(presenting);
            stats->Record(std::chrono::duration<double>(presenting - now).count() - render,
                          render, swap);
        }
        ++s.frames;
        s.gameSeconds += delta;

        // Read again every frame, so a changed rate takes effect at once. Zero or a negative rate
        // means 60; a rate of 30 gives a period of about 33.3 ms.
        const int rate = engine::Application::targetFrameRate();
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / (rate > 0 ? rate : 60)));
        // After a stall, start pacing afresh instead of rushing to catch up.
        nextFrame = std::max(nextFrame + period, Clock::now() - period);
        // With a period of 16.7 ms and a stall of 100 ms, nextFrame lies one period in the past:
        // this returns at once, and at most one period remains to be made up.
        std::this_thread::sleep_until(nextFrame);
    }
    s.wallSeconds = Since(start);
    return s;
}

#ifdef __EMSCRIPTEN__
namespace {

// Holds what RunWindowed keeps in locals, since each callback returns to the browser. RunInBrowser
// allocates it and BrowserFrame deletes it on stopping; the engine, window and stats are borrowed.
struct BrowserLoop {
    engine::Engine* engine;
    engine::GameWindow* window;
    LoopLimits limits;
    FrameStats* stats;
    std::function<void()> afterFrame;
    std::function<void(const RunSummary&)> finished;
    RunSummary summary;
    Clock::time_point start, last;
};

// One call is one pass of RunWindowed's loop, without the sleep.
void BrowserFrame(void* arg) {
    auto& b = *static_cast<BrowserLoop*>(arg);
    RunSummary& s = b.summary;
    bool stop = ShouldStop(*b.engine, b.limits, s);
    if (!stop && !b.window->PumpEvents()) {
        s.windowClosed = true;
        stop = true;
    }
    if (stop) {
        emscripten_cancel_main_loop();
        s.wallSeconds = Since(b.start);
        // The callback and the summary are moved or copied out first, because `b` and `s` both
        // refer into the object deleted below.
        auto finished = std::move(b.finished);
        const RunSummary summary = s;
        delete &b;
        if (finished) finished(summary);
        return;
    }
    const Clock::time_point now = Clock::now();
    const double delta = std::chrono::duration<double>(now - b.last).count();
    b.last = now;
    b.engine->Frame(delta);
    const Clock::time_point presenting = Clock::now();
    b.window->Present();
    if (b.stats) {
        const double render = b.engine->lastRenderSeconds();
        b.stats->Record(std::chrono::duration<double>(presenting - now).count() - render, render,
                        Since(presenting));
    }
    ++s.frames;
    s.gameSeconds += delta;
    if (b.afterFrame) b.afterFrame();
}

}  // namespace

void FrameLoop::RunInBrowser(engine::Engine& engine, engine::GameWindow& window,
                             const LoopLimits& limits, FrameStats* stats,
                             std::function<void()> afterFrame,
                             std::function<void(const RunSummary&)> finished) {
    // The initialisers follow the member order of BrowserLoop; the empty braces are the summary.
    auto* b = new BrowserLoop{&engine, &window, limits, stats, std::move(afterFrame),
                              std::move(finished), {}, Clock::now(), Clock::now()};
    // Frame rate 0: the browser's animation callback. No simulated infinite loop: the caller
    // returns, and everything it set up stays on the heap.
    emscripten_set_main_loop_arg(BrowserFrame, b, 0, 0);
}
#endif

}  // namespace app
