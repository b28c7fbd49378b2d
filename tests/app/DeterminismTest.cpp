// The whole program, headless and autoplayed with a fixed seed, against hashes committed in the
// tree: the racers' (in the town the walker's) positions every frame and every byte of the event
// log, for the game from the loader (the race bot looks in on the town at the fourth level's
// menu), from the town, and for the dino race. A change that alters the simulation fails here
// with the new value; regenerate it only on purpose, after reviewing why the run changed
// (MORPHWAY_PRINT_GOLDEN=1 prints the values without failing).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Services.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "meta/Meta_PlayerController.h"
#include "meta/idleManager.h"
#include "tests/support/TestEngine.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/VehicleMainController.h"

namespace {

struct Fnv1a {
    uint64_t h = 0xcbf29ce484222325ull;
    void Add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    }
    void Add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Add(&bits, sizeof bits);
    }
};

void AddPosition(Fnv1a& hash, const engine::Transform* t) {
    const engine::Vector3 p = t->position();
    hash.Add(p.x);
    hash.Add(p.y);
    hash.Add(p.z);
}

// Samples every racer of the running race, or the town's walker, at the end of each frame.
class RacerSampler : public engine::EngineSystem {
public:
    explicit RacerSampler(Fnv1a& hash, int& samples) : hash_(hash), samples_(samples) {
        townFrames = 0;
    }
    void EndOfFrame() override {
        if (idleManager* town = idleManager::Instance; town && town->controller) {
            AddPosition(hash_, town->controller->transform());
            ++townFrames;
            return;
        }
        GameManager* gm = GameManager::instance;
        if (!gm) return;
        for (VehicleMainController* r : gm->vehicleMainControllers)
            if (r) AddPosition(hash_, r->transform());
        ++samples_;
    }

    static inline int townFrames = 0;  // of the last run

private:
    Fnv1a& hash_;
    int& samples_;
};

// The same for the dino race: its racers are the children of "Racers", the player first.
class DinoSampler : public engine::EngineSystem {
public:
    explicit DinoSampler(Fnv1a& hash, int& samples) : hash_(hash), samples_(samples) {}
    void EndOfFrame() override {
        if (!LevelManager::Instance) return;
        lastStage = LevelManager::Instance->LastLoadedStageID();
        if (firstStage == 0) firstStage = lastStage;
        engine::GameObject* racers = engine::GameObject::Find("Racers");
        if (!racers) return;
        for (engine::Transform* r : racers->transform()->children()) {
            if (!r->gameObject()->GetComponent<MainController>()) continue;
            AddPosition(hash_, r);
        }
        ++samples_;
    }
    static inline int firstStage = 0;  // the first level played (1 = the first)
    static inline int lastStage = 0;   // the level played last

private:
    Fnv1a& hash_;
    int& samples_;
};

struct RunHashes {
    uint64_t positions = 0;
    uint64_t events = 0;
    int samples = 0;
    size_t eventBytes = 0;
};

// The program from `scene`, autoplayed with seed 7 for `seconds` of game time, on a store that
// holds `stored` beforehand.
template <class Sampler>
RunHashes RunProgram(const testsupport::TempDir& dir, const std::string& tag, int scene,
                     double seconds, const std::vector<std::pair<std::string, int>>& stored = {}) {
    engine::StaticReset::ResetAll();
    // The machine's identity reaches the event log (the host name in an analytics event, the
    // memory size in which ad network starts): pinned, so the hashes hold on any machine.
    engine::SystemInfo::SetDeviceNameOverride("determinism-host");
    engine::LaunchOptions o;
    o.headless = true;
    o.ramMb = 4096;
    o.autoplay = true;
    o.seed = 7;
    o.seedGiven = true;
    o.scene = scene;
    o.seconds = seconds;
    o.prefsPath = dir.File(tag + ".db");
    o.eventsLog = dir.File(tag + ".jsonl");
    o.dataDir = testsupport::SourceDir() + "/data";
    o.logLevel = engine::LogLevel::Off;
    if (!stored.empty()) {
        engine::PlayerPrefs::Open(o.prefsPath);
        for (const auto& [key, value] : stored) engine::PlayerPrefs::SetInt(key, value);
        engine::PlayerPrefs::Close();
    }

    RunHashes out;
    Fnv1a positions;
    {
        app::Services services(o);
        EXPECT_EQ(services.Start(), 0);
        services.engine().AddSystem(std::make_unique<Sampler>(positions, out.samples));
        EXPECT_EQ(services.Run().exitCode, 0);
        services.Shutdown();
    }
    engine::StaticReset::ResetAll();

    std::ifstream log(o.eventsLog, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(log)),
                            std::istreambuf_iterator<char>());
    Fnv1a events;
    events.Add(bytes.data(), bytes.size());
    out.positions = positions.h;
    out.events = events.h;
    out.eventBytes = bytes.size();
    return out;
}

// Regenerate on purpose only (see the top of this file).
// The events last changed when the run's host name was pinned (it reaches an analytics event, so
// the hashes held only on the machine that took them) and, in the town run, when the simulated
// banner stopped refreshing under a full-screen ad.
// The positions last changed when the town's joystick ring and its touch area moved up out of
// the band kept for the banner ad: in the race bot's look-in on the town at the end of the run
// the walker's path depends on where the ring sits on the screen (with the ring at its old place
// the old value comes back); the town run from the command line below kept its values.
// They changed before when Bullet's pairs began to be processed in the order of their
// objects' creation instead of the order its broadphase tree found them in, so that rebuilding
// the tree of a long course cannot change a result: the solver meets the same contacts in another
// order, a rounding-level difference.
// Both changed before with the race content and the autoplay bot: the jump ramp's launch pad and
// sand pit, the climbs' approaches as part of the road before them, the opponents' new reaction
// bands, and the bot taking a bike before a pad, holding a glide until it lands and leaving a
// shore's pusher to lift its new form out move the racers; the races' times reach the events.
// The events changed before when cash spent on a speed upgrade began to be stored at the
// purchase, so the events' cash balance is the real one. Both changed before when the town came
// into the run: near the end of the 150 s the race bot
// takes the town control on the fourth level's menu, and the walker is sampled in the town.
// (Before that, with the race content: new vehicle rows and level table, the plane skimming the
// ground, the opponents' reaction bands and the race interface's name labels; when the autoplay
// bot's taps on the screens began to come with the next frame's input, as a person's do; and
// when the finish gate was made as tall as the sky.)
constexpr uint64_t kGoldenPositions = 0x1749ec355ddda2abull;
constexpr uint64_t kGoldenEvents = 0x5d41ca8358645fc7ull;

TEST(Determinism, AFixedSeedRunMatchesTheCommittedHash) {
    testsupport::TempDir dir;
    // The loader, three races with their result flows, then the way to the town from the fourth
    // level's menu.
    const RunHashes a = RunProgram<RacerSampler>(dir, "a", 0, 150.0);
    ASSERT_GT(a.samples, 1000) << "the race never ran";
    ASSERT_GT(a.eventBytes, 0u) << "the run wrote no event log";

    if (std::getenv("MORPHWAY_PRINT_GOLDEN")) {
        std::printf("kGoldenPositions = 0x%016" PRIx64 "ull; kGoldenEvents = 0x%016" PRIx64
                    "ull; samples %d, event bytes %zu\n",
                    a.positions, a.events, a.samples, a.eventBytes);
        return;
    }
    EXPECT_EQ(a.positions, kGoldenPositions)
        << "racer positions changed: new value 0x" << std::hex << a.positions;
    EXPECT_EQ(a.events, kGoldenEvents) << "event log changed: new value 0x" << std::hex << a.events;
}

// The town entered from the command line: its bot pays into the first stall, takes the ATM's
// rewarded ad, buys the first building and leaves by the exit button; the races after it.
// (Both last changed when Bullet's pairs began to be processed in creation order, see above: the
// rounding-level difference in the races after the town reaches their events. Both before with
// the race content and the autoplay bot of the races after the town: the jump ramp, the climbs'
// approaches, the opponents' reaction bands, the bot's glides and shores; the events before when
// upgrade purchases began to store the cash at once.)
constexpr uint64_t kGoldenTownPositions = 0x31e3ae0dfbb41bd5ull;
constexpr uint64_t kGoldenTownEvents = 0xc7b8c83fd3315c4eull;

TEST(Determinism, AFixedSeedTownRunMatchesTheCommittedHash) {
    testsupport::TempDir dir;
    const RunHashes a = RunProgram<RacerSampler>(dir, "town", 2, 170.0);
    ASSERT_GT(RacerSampler::townFrames, 600) << "the town never ran";
    ASSERT_GT(a.samples, 1000) << "no race followed the town";
    ASSERT_GT(a.eventBytes, 0u) << "the run wrote no event log";

    if (std::getenv("MORPHWAY_PRINT_GOLDEN")) {
        std::printf("kGoldenTownPositions = 0x%016" PRIx64 "ull; kGoldenTownEvents = 0x%016" PRIx64
                    "ull; samples %d (town %d), event bytes %zu\n",
                    a.positions, a.events, a.samples, RacerSampler::townFrames, a.eventBytes);
        return;
    }
    EXPECT_EQ(a.positions, kGoldenTownPositions)
        << "positions changed: new value 0x" << std::hex << a.positions;
    EXPECT_EQ(a.events, kGoldenTownEvents)
        << "event log changed: new value 0x" << std::hex << a.events;
}

// A dino race entered from the command line on the level that offers all six species (the
// stored position 11), through the interface's progression and win panels to the next race
// (the value last changed when Bullet's pairs began to be processed in creation order, see
// above; before that when the player's forms began to grow with their upgrade level: a fresh
// store races them at level 1). The dino mode reports to no analytics back-end, so its
// event log stays empty.
constexpr uint64_t kGoldenDinoPositions = 0xa4cbe1a6651731b7ull;

TEST(Determinism, AFixedSeedDinoRunMatchesTheCommittedHash) {
    testsupport::TempDir dir;
    DinoSampler::firstStage = 0;
    const RunHashes a = RunProgram<DinoSampler>(dir, "dino", 3, 60.0, {{"LevelIndexer", 11}});
    ASSERT_GT(a.samples, 3000) << "the dino race never ran";
    EXPECT_EQ(DinoSampler::firstStage, 12) << "the stored position picks the level";
    EXPECT_EQ(DinoSampler::lastStage, 13) << "the interface leads on to the next race";
    EXPECT_EQ(a.eventBytes, 0u) << "the dino race reached an analytics back-end";

    if (std::getenv("MORPHWAY_PRINT_GOLDEN")) {
        std::printf("kGoldenDinoPositions = 0x%016" PRIx64 "ull; samples %d\n", a.positions,
                    a.samples);
        return;
    }
    EXPECT_EQ(a.positions, kGoldenDinoPositions)
        << "dino racer positions changed: new value 0x" << std::hex << a.positions;
}

}  // namespace
