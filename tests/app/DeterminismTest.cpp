// The whole program, headless and autoplayed with a fixed seed, against a hash committed in the
// tree: the racers' positions every frame and every byte of the event log. A change that alters
// the simulation fails here with the new value; regenerate it only on purpose, after reviewing
// why the run changed (MORPHWAY_PRINT_GOLDEN=1 prints the values without failing).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/Services.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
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

// Samples every racer of the running race at the end of each frame.
class RacerSampler : public engine::EngineSystem {
public:
    explicit RacerSampler(Fnv1a& hash, int& samples) : hash_(hash), samples_(samples) {}
    void EndOfFrame() override {
        GameManager* gm = GameManager::instance;
        if (!gm) return;
        for (VehicleMainController* r : gm->vehicleMainControllers) {
            if (!r) continue;
            const engine::Vector3 p = r->transform()->position();
            hash_.Add(p.x);
            hash_.Add(p.y);
            hash_.Add(p.z);
        }
        ++samples_;
    }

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

RunHashes RunProgram(const testsupport::TempDir& dir, const std::string& tag) {
    engine::StaticReset::ResetAll();
    engine::LaunchOptions o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 7;
    o.seedGiven = true;
    o.seconds = 150.0;  // the loader, two races with their result flows, the third under way
    o.prefsPath = dir.File(tag + ".db");
    o.eventsLog = dir.File(tag + ".jsonl");
    o.dataDir = testsupport::SourceDir() + "/data";
    o.logLevel = engine::LogLevel::Off;

    RunHashes out;
    Fnv1a positions;
    {
        app::Services services(o);
        EXPECT_EQ(services.Start(), 0);
        services.engine().AddSystem(std::make_unique<RacerSampler>(positions, out.samples));
        EXPECT_EQ(services.Run().exitCode, 0);
        services.Shutdown();
    }
    engine::StaticReset::ResetAll();

    std::ifstream log(o.eventsLog, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    Fnv1a events;
    events.Add(bytes.data(), bytes.size());
    out.positions = positions.h;
    out.events = events.h;
    out.eventBytes = bytes.size();
    return out;
}

// Regenerate on purpose only (see the top of this file).
// Positions last changed when the finish gate was made as tall as the sky: the bigger trigger
// reorders Bullet's broadphase pairs, so contact solving differs in the last float bits (under
// a thousandth of a unit; no race time and no byte of the event log moved).
constexpr uint64_t kGoldenPositions = 0xb20fc115ba41d9ecull;
constexpr uint64_t kGoldenEvents = 0xb33708d37c56cef3ull;

TEST(Determinism, AFixedSeedRunMatchesTheCommittedHash) {
    testsupport::TempDir dir;
    const RunHashes a = RunProgram(dir, "a");
    ASSERT_GT(a.samples, 1000) << "the race never ran";
    ASSERT_GT(a.eventBytes, 0u) << "the run wrote no event log";

    if (std::getenv("MORPHWAY_PRINT_GOLDEN")) {
        std::printf("kGoldenPositions = 0x%016" PRIx64 "ull; kGoldenEvents = 0x%016" PRIx64
                    "ull; samples %d, event bytes %zu\n",
                    a.positions, a.events, a.samples, a.eventBytes);
        return;
    }
    EXPECT_EQ(a.positions, kGoldenPositions) << "racer positions changed: new value 0x" << std::hex
                                             << a.positions;
    EXPECT_EQ(a.events, kGoldenEvents) << "event log changed: new value 0x" << std::hex << a.events;
}

}  // namespace
