// dino_check: the designers' check of the dino race tables. Times every species across every
// segment kind, runs every level headless with the autoplay bot and three computer racers, and
// checks the design rules:
//   1. on every kind a species owns (its bestForBehaviour names what the kind carries), an
//      owner is the fastest species there, and gets through;
//   2. the bot finishes every level alive with the species the level offers;
//   3. no run logs an error.
// Prints the table and one row per level; exits with status 1 when the data fails to load or a
// rule fails, 2 on bad usage.
//
//   dino_check [--data DIR] [--level N] [--seed N] [--no-trials]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dino_race/DinoContent.h"
#include "engine/core/Debug.h"
#include "tools/CheckOptions.h"
#include "engine/data/ContentSet.h"
#include "engine/data/DataErrors.h"
#include "tools/dino_check/DinoCheck.h"

namespace {

std::string Species(const std::vector<DinoType>& v) {
    std::string s;
    for (DinoType t : v) s += (s.empty() ? "" : ",") + ToString(t);
    return s;
}

std::string Time(const dinocheck::RacerResult& r) {
    if (!r.finished) return "   DNF";
    char b[32];
    std::snprintf(b, sizeof b, "%6.1f", r.seconds);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    toolcheck::CheckOptions options;
    if (const auto status =
            toolcheck::ParseCheckOptions(argc, argv, "dino_check", options, false))
        return *status;
    const std::string& dataDir = options.dataDir;
    const int only = options.only;
    const uint32_t seed = options.seed;
    const bool trials = options.trials;
    engine::Debug::SetConsole(false);

    // The dino tables as the program loads them; the levels below are built from this set.
    engine::ContentSet& set = engine::ContentSet::Process();
    DinoContent::Register(set);
    engine::DataErrors errors;
    if (!set.Load(dataDir, errors)) {
        std::fputs(errors.Format().c_str(), stderr);
        return 1;
    }
    const DinoContent content = DinoContent::From(set);
    int failures = 0;
    auto fail = [&](const std::string& msg) {
        std::printf("FAIL: %s\n", msg.c_str());
        ++failures;
    };

    // ---- species x kind trials ---------------------------------------------------------------
    if (trials) {
        std::printf("%-14s", "seconds across");
        for (int s = 0; s < kDinoTypeCount; ++s)
            std::printf(" %13.13s", ToString(static_cast<DinoType>(s)).c_str());
        std::printf("  owner\n");
        for (int k = 0; k < kPlatformTypeCount; ++k) {
            const auto kind = static_cast<PlatformType>(k);
            const std::vector<DinoType> owners = dinocheck::Owners(content, kind);
            if (owners.empty()) continue;
            std::printf("%-14s", ToString(kind).c_str());
            float times[kDinoTypeCount];
            for (int s = 0; s < kDinoTypeCount; ++s) {
                times[s] = dinocheck::RunTrial(content, static_cast<DinoType>(s), kind, seed);
                if (times[s] >= 0)
                    std::printf(" %13.2f", times[s]);
                else
                    std::printf(" %13s", "-");
            }
            std::printf("  %s\n", Species(owners).c_str());
            // The fastest owner against every species that owns nothing here.
            float best = INFINITY;
            for (DinoType o : owners)
                if (times[static_cast<int>(o)] >= 0)
                    best = std::min(best, times[static_cast<int>(o)]);
            if (std::isinf(best)) {
                fail(ToString(kind) + ": no owner (" + Species(owners) + ") gets through");
                continue;
            }
            for (int s = 0; s < kDinoTypeCount; ++s) {
                if (std::find(owners.begin(), owners.end(), static_cast<DinoType>(s)) !=
                    owners.end())
                    continue;
                if (times[s] >= 0 && times[s] <= best)
                    fail(ToString(kind) + ": " + ToString(static_cast<DinoType>(s)) +
                         " is as fast as its owner or faster");
            }
        }
    }

    // ---- levels ------------------------------------------------------------------------------
    std::printf("\n%-5s %-9s %-4s %-7s %-5s %-8s %-8s %-8s %-4s  %s\n", "level", "name", "segs",
                "bot", "pos", "ai1", "ai2", "ai3", "sw", "species");
    for (size_t i = 0; i < content.levels.levels.size(); ++i) {
        if (only >= 0 && static_cast<int>(i) != only) continue;
        dinocheck::RunOptions o;
        o.seed = seed;
        const dinocheck::LevelRun run = dinocheck::RunLevel(nullptr, static_cast<int>(i), o);
        std::printf(
            "%-5zu %-9s %-4d %s  %-5s", i, run.name.c_str(), run.segments, Time(run.player).c_str(),
            run.finished ? std::to_string(run.position).c_str() : (run.died ? "died" : "-"));
        for (const auto& r : run.opponents) std::printf("  %s", Time(r).c_str());
        std::printf("  %-4d  %s\n", run.switches, Species(run.offered).c_str());
        if (!run.finished)
            fail("level " + std::to_string(i) + ": the bot did not finish" +
                 (run.died ? " (it died)" : ""));
        for (const std::string& p : run.problems) fail("level " + std::to_string(i) + ": " + p);
    }
    if (failures) {
        std::printf("\n%d problem(s)\n", failures);
        return 1;
    }
    std::printf("\nall dino levels pass\n");
    return 0;
}
