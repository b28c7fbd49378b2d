// The headless dino race against a bare Bullet program doing the same physics work.
//
// The reference replays, on bare Bullet, the physics of one engine run of the longest dino level
// (bench/PhysicsReplay.h): the same static colliders, bodies (the racers and the pieces of the
// obstacles broken on the way) and triggers, each step's body states as the engine had them
// just before Bullet stepped, and every ray the mode cast, with the engine's ray algorithm and
// with Bullet's general ray test beside it. The race does all of that plus everything else of
// the mode (species, animation, computer players, the bot, obstacles, the camera).
//
//   bench_dino                          Google Benchmark runs, then the figures:
//                                       real-time factor, wall ratio per fixed step, memory
//   bench_dino --only=race|reference|reference-general
//                                       one run of one side between callgrind start/stop marks
//                                       (bench/dino/callgrind.sh compares instruction counts)
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/PhysicsReplay.h"
#include "bench/ResidentMemory.h"
#include "dino_race/DinoContent.h"
#include "dino_race/DinoController.h"
#include "dino_race/DinoLayers.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/ContentSet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "tools/dino_check/DinoCheck.h"

namespace {

int LongestLevel() {
    static const bool loaded = [] {
        engine::ContentSet& set = engine::ContentSet::Process();
        DinoContent::Register(set);
        return set.LoadLogged("data");
    }();
    (void)loaded;
    const auto& levels = DinoContent::Get().levels.levels;
    int best = 0;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].platformTypes.size() > levels[static_cast<size_t>(best)].platformTypes.size())
            best = static_cast<int>(i);
    return best;
}

// ---- what one engine race did, for the reference ---------------------------------------------

struct Recording {
    benchsupport::ReplayRecording physics;
    uint64_t fixedSteps = 0;
    int64_t frames = 0;
    size_t objects = 0, components = 0;  // of the race scene
};

Recording Record(int level) {
    Recording rec;
    DinoRaceOptions o;
    o.autoplay = true;
    o.testLevel = true;
    o.level = level;
    dinocheck::Session session(1, o);
    engine::Engine* eng = &session.engine();
    const DinoRaceRefs& refs = session.refs();
    for (int i = 0; i < 3; ++i) session.Frame();  // the course is built when the scene starts
    benchsupport::ReplayRecorder recorder(&eng->activeScene());
    rec.objects = eng->activeScene().objects().size();
    rec.components = eng->activeScene().components().size();
    const uint64_t firstStep = eng->fixedStepSerial();
    for (int f = 0; f < 60 * 180; ++f) {
        session.Frame();
        ++rec.frames;
        bool everyone = true;
        for (MainController* r : refs.racers)
            if (!r->crossedFinish) everyone = false;
        if (everyone) break;
    }
    rec.fixedSteps = eng->fixedStepSerial() - firstStep;
    rec.physics = recorder.Take();
    return rec;
}

// The reference: the recorded physics on bare Bullet, with the engine's ray algorithm or with
// Bullet's general one.
double RunReference(const Recording& rec,
                    benchsupport::ReplayRays rays = benchsupport::ReplayRays::Exact) {
    return benchsupport::Replay(rec.physics, rays);
}

double RunRace(int level) {
    dinocheck::RunOptions o;
    const dinocheck::LevelRun run = dinocheck::RunLevel(nullptr, level, o);
    return run.gameSeconds;
}

const Recording& Rec() {
    static const Recording rec = Record(LongestLevel());
    return rec;
}

void BM_HeadlessDinoRace(benchmark::State& state) {
    const int level = LongestLevel();
    double game = 0;
    for (auto _ : state) game = RunRace(level);
    state.counters["game_s"] = game;
    state.counters["x_realtime"] = benchmark::Counter(
        game * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessDinoRace)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Argument: 0 the engine's ray algorithm, 1 Bullet's general ray test.
void BM_DinoReferenceBullet(benchmark::State& state) {
    const Recording& rec = Rec();
    const auto rays =
        state.range(0) ? benchsupport::ReplayRays::General : benchsupport::ReplayRays::Exact;
    for (auto _ : state) benchmark::DoNotOptimize(RunReference(rec, rays));
    state.counters["steps"] = static_cast<double>(rec.physics.steps.size());
    state.counters["rays"] = static_cast<double>(rec.physics.rays);
}
BENCHMARK(BM_DinoReferenceBullet)
    ->ArgName("general_rays")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

template <class F>
double WallSeconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Figures() {
    const int level = LongestLevel();
    const Recording& rec = Rec();
    const double game = static_cast<double>(rec.frames) / 60.0;
    // Alternating runs, the best of each: other work on the machine slows both sides alike.
    using benchsupport::ReplayRays;
    double race = 1e9, ref = 1e9, general = 1e9;
    for (int i = 0; i < 7; ++i) {
        race = std::min(race, WallSeconds([&] { RunRace(level); }));
        ref = std::min(ref, WallSeconds([&] { benchmark::DoNotOptimize(RunReference(rec)); }));
        general = std::min(general, WallSeconds([&] {
                               benchmark::DoNotOptimize(RunReference(rec, ReplayRays::General));
                           }));
    }
    long rss1 = 0, rss10 = 0;
    for (int i = 1; i <= 10; ++i) {
        RunRace(level);
        if (i == 1) rss1 = benchsupport::ResidentKb();
        if (i == 10) rss10 = benchsupport::ResidentKb();
    }
    const double steps = static_cast<double>(rec.fixedSteps);
    std::printf(
        "\ndino level %d: %.1f s of racing, %llu fixed steps, %zu rays, up to %zu static "
        "colliders; the scene has %zu objects, %zu components\n",
        level, game, static_cast<unsigned long long>(rec.fixedSteps), rec.physics.rays,
        rec.physics.staticColliders, rec.objects, rec.components);
    std::printf("headless race    %8.2f ms   %6.0fx real time   (needs >= 300x)\n", race * 1e3,
                game / race);
    std::printf(
        "bare reference   %8.2f ms   (the run's bodies, states and rays replayed on "
        "Bullet, the engine's ray algorithm); %.2f ms with Bullet's general rays\n",
        ref * 1e3, general * 1e3);
    std::printf(
        "per fixed step   %8.1f us race, %.1f us reference: %.2fx (needs <= 1.5); %.2fx "
        "against the general rays\n",
        race / steps * 1e6, ref / steps * 1e6, race / ref, race / general);
    std::printf(
        "resident memory  %ld kB after race 1, %ld kB after race 10: %+ld kB (needs < 1024)\n",
        rss1, rss10, rss10 - rss1);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsole(false);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--only=", 7) != 0) continue;
        const std::string side = argv[i] + 7;
        const int level = LongestLevel();
        const Recording& rec = Rec();  // setup stays outside the counted region
        RunRace(level);                // warm caches and one-time loads
        CALLGRIND_START_INSTRUMENTATION;
        if (side == "race")
            RunRace(level);
        else if (side == "reference-general")
            RunReference(rec, benchsupport::ReplayRays::General);
        else
            RunReference(rec);
        CALLGRIND_STOP_INSTRUMENTATION;
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Figures();
    return 0;
}
