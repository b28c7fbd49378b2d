// The headless town as the program runs it (from the repo root): the walker circling the town
// with the on-screen joystick through the stall and pad triggers, the coin fountain, the bobbing
// props, the guide line and the interface, offline (no ad pauses a timed frame). The figure is
// the real-time factor: game seconds per wall second of fixed-step headless frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

#include "bench/ResidentMemory.h"
#include "app/Services.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "meta/Meta_PlayerController.h"
#include "meta/idleManager.h"

namespace {

void BM_TownFrame(benchmark::State& state) {
    engine::StaticReset::ResetAll();
    engine::LaunchOptions o;
    o.headless = true;
    o.seed = 1;
    o.seedGiven = true;
    o.scene = 2;
    o.seconds = 1e9;
    o.dataDir = "data";
    o.logLevel = engine::LogLevel::Off;
    // No network, so no ad comes up and pauses the frames being timed.
    o.offline = true;
    app::Wiring w = app::GameWiring();
    for (app::Module& m : w.modules)
        if (std::string(m.name) == "prefs") m = app::modules::PrefsInMemory();
    w.openWindow = nullptr;
    {
        app::Services services(o, std::move(w));
        if (services.Start() != 0 || !idleManager::Instance) {
            state.SkipWithError("the town did not start");
            return;
        }
        engine::Debug::SetLevel(engine::LogLevel::Off);
        constexpr double kStep = 1.0 / 60.0;
        engine::Engine& e = services.engine();
        engine::RectTransform* ring =
            idleManager::Instance->controller->joystick->background.get();
        const engine::Vector2 c = ring->screenCenter();
        const float r = ring->screenRect().size().x * 0.5f;
        auto* es = engine::EventSystem::current();
        es->PointerDown(1, c);
        double t = 0;
        for (auto _ : state) {
            // A slow circle: through the pads of the first room and back.
            t += kStep;
            es->PointerMove(1, {c.x + r * 0.9f * static_cast<float>(std::cos(t * 0.4)),
                                c.y + r * 0.9f * static_cast<float>(std::sin(t * 0.4))});
            e.Frame(kStep);
        }
        state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                              kStep,
                                                          benchmark::Counter::kIsRate);
        services.Shutdown();
    }
    engine::StaticReset::ResetAll();
}
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The whole game autoplayed from the loader, as a long headless run plays it: races, and the
// race bot's visits to the town, where the town bot pays and leaves. A cycle ends when a town
// visit ends; resident memory after the first cycle and after the last must stay flat.
void BM_RaceTownCycles(benchmark::State& state) {
    constexpr int kCycles = 20;
    constexpr double kStep = 1.0 / 60.0;
    constexpr long kFrameCap = 60L * 60 * 60 * 4;  // four hours of game time
    for (auto _ : state) {
        engine::StaticReset::ResetAll();
        engine::LaunchOptions o;
        o.headless = true;
        o.autoplay = true;
        o.seed = 1;
        o.seedGiven = true;
        o.scene = 0;
        o.seconds = 1e9;
        o.dataDir = "data";
        o.logLevel = engine::LogLevel::Off;
        // No network, so the runs spend their time racing and walking, not in ad pauses.
        o.offline = true;
        app::Wiring w = app::GameWiring();
        for (app::Module& m : w.modules)
            if (std::string(m.name) == "prefs") m = app::modules::PrefsInMemory();
        w.openWindow = nullptr;
        app::Services services(o, std::move(w));
        if (services.Start() != 0) {
            state.SkipWithError("the game did not start");
            return;
        }
        engine::Debug::SetLevel(engine::LogLevel::Off);
        engine::Engine& e = services.engine();
        int cycles = 0;
        bool inTown = false;
        long first = 0, last = 0, frames = 0;
        for (; cycles < kCycles && frames < kFrameCap; ++frames) {
            e.Frame(kStep);
            const bool town = idleManager::Instance != nullptr;
            if (inTown && !town) {
                ++cycles;
                if (cycles == 1) first = benchsupport::ResidentKb();
                if (cycles == kCycles) last = benchsupport::ResidentKb();
            }
            inTown = town;
        }
        services.Shutdown();
        engine::StaticReset::ResetAll();
        if (cycles < kCycles) {
            state.SkipWithError("the run stopped visiting the town");
            return;
        }
        state.counters["cycles"] = cycles;
        state.counters["game_hours"] = static_cast<double>(frames) * kStep / 3600.0;
        state.counters["rss_growth_kb"] = static_cast<double>(last - first);
    }
}
BENCHMARK(BM_RaceTownCycles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
