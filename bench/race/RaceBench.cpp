// The headless race against a bare Bullet program doing the same physics work, the shipped
// program on the same level, and the cost of a frame over course length and racers.
//
// The reference replays, on bare Bullet, the physics of one engine run of the longest level
// (bench/PhysicsReplay.h): the same static colliders, bodies and triggers with the same shapes,
// groups and pair rules, each step's body states as the engine had them just before Bullet
// stepped, and every ray the game cast, with the engine's ray algorithm and, beside it, with
// Bullet's general ray test. The race does all of that plus everything else of the game (forms,
// brains, the bot, zones, the camera).
//
// The real binary: build/morphway --headless --autoplay on that level (its store says so), as a
// player's machine would run it, with the interface, the loader and the screens after the race;
// game seconds per wall second of its frame loop (its own summary line) and of the whole process.
//
// Scaling: the same level's segments repeated into courses of 11, 41 and 81 segments, with 1 to
// 4 racers; the cost of a frame over the first 20 s of racing. A course's far end must cost
// nothing per frame.
//
//   bench_race                          Google Benchmark runs, then the figures:
//                                       real-time factors (harness and real binary), wall
//                                       ratio, resident memory, frame cost by course length
//   bench_race --only=race|reference|reference-general
//                                       one run of one side between callgrind start/stop marks
//                                       (bench/race/callgrind.sh compares instruction counts)
//   bench_race --only=frames:S:R        1200 frames of an S-segment course with R racers, the
//                                       same way (callgrind.sh: instructions per frame)
//   bench_race --scaling                the frame-cost table alone
//   bench_race --late-store=FILE        writes a store whose next level is that level (for
//                                       running the real binary by hand or under callgrind)
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/PhysicsReplay.h"
#include "bench/ResidentMemory.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "scenes/RaceScene.h"
#include "tools/level_check/RaceCheck.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/RaceLayers.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"

namespace {

int LongestLevel() {
    static const bool loaded = RaceContent::LoadProcessContent("data");
    (void)loaded;
    const auto& levels = RaceContent::Get().levels.Data;
    int best = 0;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].platforms.size() > levels[static_cast<size_t>(best)].platforms.size())
            best = static_cast<int>(i);
    return best;
}

// ---- what one engine race did, for the reference ---------------------------------------------

struct Recording {
    benchsupport::ReplayRecording physics;
    uint64_t fixedSteps = 0;
    size_t objects = 0, components = 0;  // of the race scene
    int64_t engineFrames = 0;
};

Recording Record(int level) {
    Recording rec;
    RaceSceneOptions o;
    o.autoplay = true;
    o.testing = true;
    o.level = level;
    racecheck::Session session(1, o);
    engine::Engine* eng = &session.engine();
    eng->Frame(1.0 / 60.0);
    benchsupport::ReplayRecorder recorder(&eng->activeScene());
    GameManager* gm = GameManager::instance;
    rec.objects = eng->activeScene().objects().size();
    rec.components = eng->activeScene().components().size();
    const uint64_t firstStep = eng->fixedStepSerial();
    for (int f = 0; f < 60 * 240; ++f) {
        eng->Frame(1.0 / 60.0);
        ++rec.engineFrames;
        bool everyone = true;
        for (VehicleMainController* r : gm->vehicleMainControllers)
            if (!gm->FinishOf(r)) everyone = false;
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
    racecheck::RunOptions o;
    const racecheck::LevelRun run = racecheck::RunLevel(nullptr, level, o);
    return run.gameSeconds;
}

const Recording& Rec() {
    static const Recording rec = Record(LongestLevel());
    return rec;
}

// ---- the shipped program ---------------------------------------------------------------------

struct BinaryRun {
    bool ok = false;
    double gameSeconds = 0, loopWall = 0, processWall = 0;
};

// A fresh store in which `level` is the next level to play.
bool WriteStore(const std::string& store, int level) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    if (!engine::PlayerPrefs::Open(store)) return false;
    // The level played (LevelIndex) and the number shown (Level).
    engine::PlayerPrefs::SetInt("Level", level);
    engine::PlayerPrefs::SetInt("LevelIndex", level);
    const bool saved = engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Close();
    return saved;
}

// One autoplayed headless run of the real program from a store that holds `level`.
BinaryRun RunBinary(int level) {
    BinaryRun run;
    const std::string store = "/tmp/morphway-bench-race-" + std::to_string(getpid()) + ".db";
    if (!WriteStore(store, level)) return run;
    const std::string cmd = std::string(MORPHWAY_BINARY) +
                            " --headless --autoplay --log-level off --prefs " + store +
                            " 2>/dev/null";
    const auto t0 = std::chrono::steady_clock::now();
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char line[256];
        int64_t frames = 0;
        while (std::fgets(line, sizeof line, p))
            if (std::sscanf(line, "morphway: %" SCNd64 " frames, %lf s game time, %lf s wall time",
                            &frames, &run.gameSeconds, &run.loopWall) == 3)
                run.ok = true;
        run.ok = pclose(p) == 0 && run.ok;
    }
    run.processWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    return run;
}

// ---- frame cost over course length ------------------------------------------------------------

// `segments` segments: the given level's own, repeated, then the finish.
NewLevelDataSO Course(int level, int segments) {
    if (static_cast<size_t>(level) >= RaceContent::Get().levels.Data.size()) {
        std::fprintf(stderr, "bench_race: no level table (run it from the repository root)\n");
        std::exit(1);
    }
    const levelData& base = RaceContent::Get().levels.Data[static_cast<size_t>(level)];
    std::vector<PlatformTypes> pattern(base.platforms.begin(), base.platforms.end() - 1);
    levelData l = base;
    l.level = 0;
    l.platforms.clear();
    for (int i = 0; i + 1 < segments; ++i) l.platforms.push_back(pattern[i % pattern.size()]);
    l.platforms.push_back(PlatformTypes::Finish);
    NewLevelDataSO table;
    table.Data = {l};
    return table;
}

constexpr int kWarmFrames = 60;        // the course is built and the start counted down
constexpr int kMeasuredFrames = 1200;  // 20 s of racing

// Seconds per frame over the measured frames; `between` runs them (callgrind marks).
template <class Between>
double FrameCost(int segments, int racers, Between&& between) {
    const NewLevelDataSO table = Course(LongestLevel(), segments);
    RaceSceneOptions o;
    o.autoplay = true;
    o.testing = true;
    o.level = 0;
    o.levels = &table;
    o.computerRacers = racers - 1;
    racecheck::Session session(1, o);
    engine::Engine& e = session.engine();
    for (int i = 0; i < kWarmFrames; ++i) e.Frame(1.0 / 60.0);
    double seconds = 0;
    between([&] {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kMeasuredFrames; ++i) e.Frame(1.0 / 60.0);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    });
    return seconds / kMeasuredFrames;
}
double FrameCost(int segments, int racers) {
    return FrameCost(segments, racers, [](auto&& run) { run(); });
}

void BM_FrameCost(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0)),
              racers = static_cast<int>(state.range(1));
    double perFrame = 0;
    for (auto _ : state) perFrame = FrameCost(segments, racers);
    state.counters["us_per_frame"] = perFrame * 1e6;
}
BENCHMARK(BM_FrameCost)
    ->ArgsProduct({{11, 41, 81}, {1, 4}})
    ->ArgNames({"segments", "racers"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_HeadlessRace(benchmark::State& state) {
    const int level = LongestLevel();
    double game = 0;
    for (auto _ : state) game = RunRace(level);
    state.counters["game_s"] = game;
    state.counters["x_realtime"] = benchmark::Counter(
        game * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessRace)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Argument: 0 the engine's ray algorithm, 1 Bullet's general ray test.
void BM_ReferenceBullet(benchmark::State& state) {
    const Recording& rec = Rec();
    const auto rays =
        state.range(0) ? benchsupport::ReplayRays::General : benchsupport::ReplayRays::Exact;
    for (auto _ : state) benchmark::DoNotOptimize(RunReference(rec, rays));
    state.counters["steps"] = static_cast<double>(rec.physics.steps.size());
    state.counters["rays"] = static_cast<double>(rec.physics.rays);
}
BENCHMARK(BM_ReferenceBullet)
    ->ArgName("general_rays")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

template <class F>
double WallSeconds(F&& f, int runs) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

// Frame cost against course length and racers: the best of seven runs each, the lengths
// alternating so that a busy moment of the machine does not fall on one length only.
void ScalingTable() {
    constexpr int kRuns = 7;
    std::printf("\nframe cost, us per frame over %d frames of racing (best of %d)\n",
                kMeasuredFrames, kRuns);
    std::printf("racers   11 seg   41 seg   81 seg   81/11 (needs <= 1.15)\n");
    const int lengths[3] = {11, 41, 81};
    for (int racers = 1; racers <= 4; ++racers) {
        double cost[3] = {1e9, 1e9, 1e9};
        for (int i = 0; i < kRuns; ++i)
            for (int k = 0; k < 3; ++k) cost[k] = std::min(cost[k], FrameCost(lengths[k], racers));
        std::printf("%6d %8.1f %8.1f %8.1f   %5.2f\n", racers, cost[0] * 1e6, cost[1] * 1e6,
                    cost[2] * 1e6, cost[2] / cost[0]);
    }
}

void Figures() {
    const int level = LongestLevel();
    const Recording& rec = Rec();
    const double game = static_cast<double>(rec.engineFrames) / 60.0;
    // Alternating runs, the best of each: other work on the machine slows both sides alike.
    using benchsupport::ReplayRays;
    double race = 1e9, ref = 1e9, general = 1e9;
    for (int i = 0; i < 7; ++i) {
        race = std::min(race, WallSeconds([&] { RunRace(level); }, 1));
        ref = std::min(ref, WallSeconds([&] { benchmark::DoNotOptimize(RunReference(rec)); }, 1));
        general = std::min(
            general,
            WallSeconds([&] { benchmark::DoNotOptimize(RunReference(rec, ReplayRays::General)); },
                        1));
    }
    long rss1 = 0, rss10 = 0;
    for (int i = 1; i <= 10; ++i) {
        RunRace(level);
        if (i == 1) rss1 = benchsupport::ResidentKb();
        if (i == 10) rss10 = benchsupport::ResidentKb();
    }
    std::printf(
        "\nlevel %d: %.1f s of racing, %llu fixed steps, %zu rays, up to %zu static colliders; "
        "the race scene has %zu objects, %zu components\n",
        level, game, static_cast<unsigned long long>(rec.fixedSteps), rec.physics.rays,
        rec.physics.staticColliders, rec.objects, rec.components);
    std::printf("headless race    %8.2f ms   %6.0fx real time   (needs >= 300x)\n", race * 1e3,
                game / race);
    std::printf(
        "bare reference   %8.2f ms   (the run's bodies, states and rays replayed on "
        "Bullet, the engine's ray algorithm)\n",
        ref * 1e3);
    std::printf("                 %8.2f ms   (the same with Bullet's general ray test)\n",
                general * 1e3);
    std::printf(
        "wall ratio       %8.2f      race / reference (needs <= 1.3); %.2f against the "
        "general rays\n",
        race / ref, race / general);
    std::printf(
        "resident memory  %ld kB after race 1, %ld kB after race 10: %+ld kB (needs <= 1024)\n",
        rss1, rss10, rss10 - rss1);

    // The shipped program on the same level: the median of ten runs.
    std::vector<BinaryRun> runs;
    for (int i = 0; i < 10; ++i)
        if (BinaryRun r = RunBinary(level); r.ok) runs.push_back(r);
    if (runs.empty()) {
        std::printf("real binary      did not run (%s)\n", MORPHWAY_BINARY);
    } else {
        auto median = [&](auto key) {
            std::vector<double> v;
            for (const BinaryRun& r : runs) v.push_back(key(r));
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const double loop = median([](const BinaryRun& r) { return r.gameSeconds / r.loopWall; });
        const double whole =
            median([](const BinaryRun& r) { return r.gameSeconds / r.processWall; });
        std::printf(
            "real binary      %6.0fx real time (frame loop), %6.0fx (whole process), %.1f s of "
            "game time; median of %zu runs (needs >= 600x)\n",
            loop, whole, runs.front().gameSeconds, runs.size());
        std::printf("harness / binary %8.2f      (needs <= 1.3)\n", (game / race) / loop);
    }

    ScalingTable();
}

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsole(false);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--late-store=", 13) == 0)
            return WriteStore(argv[i] + 13, LongestLevel()) ? 0 : 1;
        if (std::strcmp(argv[i], "--scaling") == 0) {
            ScalingTable();
            return 0;
        }
        if (std::strncmp(argv[i], "--only=", 7) != 0) continue;
        const std::string side = argv[i] + 7;
        int segments = 0, racers = 0;
        if (std::sscanf(side.c_str(), "frames:%d:%d", &segments, &racers) == 2) {
            FrameCost(segments, racers, [](auto&& run) {
                CALLGRIND_START_INSTRUMENTATION;
                run();
                CALLGRIND_STOP_INSTRUMENTATION;
            });
            return 0;
        }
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
