// level_check: the designers' check of the vehicle race content. Runs every level of data/
// headless with the autoplay bot and three computer racers, times every form across every
// platform kind, and checks the design rules:
//   1. every form has a platform kind where it is the fastest form;
//   2. on every segment of a level, an offered form (the hover board, a rewarded form, does not
//      count; a ball's breaker does when the level offers it) gets across;
//   3. the bot finishes every level, pressing only the buttons the level shows;
//   4. every offered form that reaches the Finish ends its race there;
//   5. the design of data/race_design.json holds: on each kind its stuck forms are stuck and its
//      fast forms get across, and on every kind of a level the right form among those the level
//      offers is at least the margin faster than the next best offered one;
//   6. every template is drawn where its ground colliders are.
// Prints the form x kind times, one row per level (with --level, where each segment gains or
// loses), the per-kind margins, the bot's lead by quarter of the table, and exits with status 1
// when data fails to load or a rule fails.
//
//   level_check [--data DIR] [--level N] [--seed N] [--seeds N] [--round N] [--no-trials]
// (--round 1 plays the table as the second time round: at the win counts after the last level,
// where the opponents react faster; --seeds N averages the bot's lead over N seeds.)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/data/DataErrors.h"
#include "tools/CheckOptions.h"
#include "tools/level_check/RaceCheck.h"
#include "vehicle_race/RaceContent.h"

namespace {

std::string Forms(const std::vector<VehicleType>& v) {
    std::string s;
    for (VehicleType t : v) s += (s.empty() ? "" : ",") + ToString(t);
    return s;
}

std::string Time(const racecheck::RacerResult& r) {
    if (!r.finished) return "   DNF";
    char b[32];
    std::snprintf(b, sizeof b, "%6.1f", r.seconds);
    return b;
}

std::string Seconds(float s) {
    char b[32];
    if (s >= 0)
        std::snprintf(b, sizeof b, "%6.1f", s);
    else
        std::snprintf(b, sizeof b, "%6s", "stuck");
    return b;
}

// Where a level's lead is made: each segment's time for the bot and the quickest opponent.
void PrintSegments(const racecheck::LevelRun& run) {
    auto span = [](const racecheck::RacerResult& r, size_t k) {
        const auto& e = r.segmentEntry;
        if (k >= e.size() || e[k] < 0) return -1.f;
        const float end = k + 1 < e.size() ? e[k + 1] : (r.finished ? r.seconds : -1.f);
        return end < 0 ? -1.f : end - e[k];
    };
    std::printf("      %-20s %7s %7s %7s\n", "segment", "bot", "ai best", "gain");
    for (size_t k = 0; k < run.kinds.size(); ++k) {
        const float bot = span(run.player, k);
        float ai = -1.f;
        for (const auto& o : run.opponents)
            if (const float s = span(o, k); s >= 0 && (ai < 0 || s < ai)) ai = s;
        std::printf("      %-20s %s %s", ToString(run.kinds[k]).c_str(), Seconds(bot).c_str(),
                    Seconds(ai).c_str());
        if (bot >= 0 && ai >= 0) std::printf("  %+5.1f", ai - bot);
        std::printf("\n");
    }
}

// Whether the bot's lead grows with the level: its mean per quarter of the table and its slope.
void PrintLeadCurve(const std::vector<std::pair<int, float>>& leads) {
    const size_t n = leads.size();
    std::printf("\nlead by quarter of the levels:");
    for (size_t q = 0; q < 4; ++q) {
        const size_t from = q * n / 4, to = (q + 1) * n / 4;
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += leads[i].second;
        std::printf(" %.2f", to > from ? sum / static_cast<double>(to - from) : 0.0);
    }
    double mx = 0, my = 0;
    for (const auto& [x, y] : leads) {
        mx += x;
        my += y;
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxy = 0, sxx = 0;
    for (const auto& [x, y] : leads) {
        sxy += (x - mx) * (y - my);
        sxx += (x - mx) * (x - mx);
    }
    double first = 0, second = 0;
    for (size_t i = 0; i < n; ++i) (i < n / 2 ? first : second) += leads[i].second;
    std::printf(" s; first half %.2f, second half %.2f, mean %.2f s; slope %+.3f s per level\n",
                first / static_cast<double>(n / 2), second / static_cast<double>(n - n / 2), my,
                sxx > 0 ? sxy / sxx : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    toolcheck::CheckOptions options;
    if (const auto status = toolcheck::ParseCheckOptions(argc, argv, "level_check", options, true))
        return *status;
    const std::string& dataDir = options.dataDir;
    const int only = options.only;
    const uint32_t seed = options.seed;
    const bool trials = options.trials;
    const int tableRound = options.tableRound;
    engine::Debug::SetConsole(false);

    // The program's content set, loaded as the program loads it; the races below build their
    // scenes from it.
    engine::ContentSet& set = engine::ContentSet::Process();
    RaceContent::Register(set);
    engine::DataErrors errors;
    if (!set.Load(dataDir, errors)) {
        std::fputs(errors.Format().c_str(), stderr);
        return 1;
    }
    const RaceContent content = RaceContent::From(set);
    racecheck::UseDataDir(dataDir);
    racecheck::Design design;
    if (std::string error; !racecheck::ReadDesign(dataDir + "/race_design.json", design, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int failures = 0;
    auto fail = [&](const std::string& msg) {
        std::printf("FAIL: %s\n", msg.c_str());
        ++failures;
    };

    // ---- form x kind trials ------------------------------------------------------------------
    racecheck::Times time;  // (kind, form) -> seconds, < 0 stuck
    std::vector<racecheck::KindMargin> margins;
    std::map<std::pair<int, int>, racecheck::FinishTrial> finishTrials;  // (kind before, form)
    if (trials) {
        std::printf("%-20s", "seconds across");
        for (int f = 0; f < kVehicleTypeCount; ++f)
            std::printf(" %6.6s", ToString(static_cast<VehicleType>(f)).c_str());
        std::printf("  fastest\n");
        std::vector<bool> wins(kVehicleTypeCount, false);
        for (int k = 0; k < kPlatformTypesCount; ++k) {
            const auto kind = static_cast<PlatformTypes>(k);
            std::printf("%-20s", ToString(kind).c_str());
            float best = 1e9f;
            for (int f = 0; f < kVehicleTypeCount; ++f) {
                float s = -1.f;
                if (kind == PlatformTypes::Finish) {
                    // Across the Finish means: in from a road, and the race ends at its line.
                    const racecheck::FinishTrial ft = racecheck::RunFinishTrial(
                        static_cast<VehicleType>(f), PlatformTypes::Road_2, seed);
                    if (ft.outcome == racecheck::FinishOutcome::Ended) s = ft.seconds;
                    if (ft.outcome == racecheck::FinishOutcome::Missed) {
                        std::printf(" %6s", "MISSED");
                        time[{k, f}] = -1.f;
                        continue;
                    }
                } else {
                    s = racecheck::RunTrial(static_cast<VehicleType>(f), kind, seed);
                }
                time[{k, f}] = s;
                std::printf(" %s", Seconds(s).c_str());
                if (s >= 0) best = std::min(best, s);
            }
            std::string fastest;
            for (int f = 0; f < kVehicleTypeCount; ++f) {
                const float s = time[{k, f}];
                if (s >= 0 && s <= best * 1.02f + 0.05f) {
                    wins[static_cast<size_t>(f)] = true;
                    fastest += (fastest.empty() ? "" : ",") + ToString(static_cast<VehicleType>(f));
                }
            }
            std::printf("  %s\n", fastest.c_str());
        }
        for (int f = 0; f < kVehicleTypeCount; ++f)
            if (!wins[static_cast<size_t>(f)])
                fail(ToString(static_cast<VehicleType>(f)) +
                     " is the fastest form on no platform kind");

        // ---- the design's stuck and fast forms, over every form ------------------------------
        margins = racecheck::CheckMargins(design, time);
        for (const racecheck::KindMargin& m : margins)
            for (const std::string& f : m.faults) fail(f);

        // ---- looks against colliders --------------------------------------------------------
        for (int k = 0; k < kPlatformTypesCount; ++k)
            for (const std::string& f : racecheck::CheckLook(static_cast<PlatformTypes>(k)))
                fail("look: " + f);
    }

    // ---- levels ------------------------------------------------------------------------------
    std::vector<std::pair<int, float>> leads;  // (level, the bot's lead over the first opponent)
    std::printf("\n%-5s %-4s %-7s %-7s %-8s %-8s %-8s %-6s %s%s\n", "level", "segs", "bot", "pos",
                "ai1", "ai2", "ai3", "lead", options.seeds > 1 ? " mean  " : "", "forms");
    for (size_t i = 0; i < content.levels.Data.size(); ++i) {
        if (only >= 0 && static_cast<int>(i) != only) continue;
        const levelData& l = content.levels.Data[i];
        if (trials) {
            for (size_t p = 0; p < l.platforms.size(); ++p) {
                const int k = static_cast<int>(l.platforms[p]);
                bool moves = false;
                for (VehicleType v : l.vehicles)
                    if (v != VehicleType::HoverBoard && time[{k, static_cast<int>(v)}] >= 0)
                        moves = true;
                if (!moves)
                    fail("level " + std::to_string(i) + ": no offered form gets across segment " +
                         std::to_string(p) + " (" + ToString(l.platforms[p]) + ")");
            }
        }
        if (trials) {
            // Every form the player can have there (the hover board too, once unlocked) that
            // comes into the Finish must end its race at the line.
            for (size_t p = 0; p < l.platforms.size(); ++p) {
                if (l.platforms[p] != PlatformTypes::Finish) continue;
                const PlatformTypes before = p > 0 ? l.platforms[p - 1] : PlatformTypes::Road_2;
                for (VehicleType v : l.vehicles) {
                    const auto key = std::make_pair(static_cast<int>(before), static_cast<int>(v));
                    auto it = finishTrials.find(key);
                    if (it == finishTrials.end())
                        it = finishTrials.emplace(key, racecheck::RunFinishTrial(v, before, seed))
                                 .first;
                    if (it->second.outcome == racecheck::FinishOutcome::Missed) {
                        char h[32];
                        std::snprintf(h, sizeof h, "%.1f", it->second.height);
                        fail("level " + std::to_string(i) + ": " + ToString(v) + " comes into " +
                             "the Finish from " + ToString(before) + " and passes its line " + h +
                             " above the road without its race ending");
                    }
                }
            }
        }
        if (trials) {
            // The margin on each kind as this level's buttons offer it.
            for (const racecheck::LevelMargin& lm :
                 racecheck::CheckLevelMargins(design, time, l.platforms, l.vehicles)) {
                for (const std::string& f : lm.faults)
                    fail("level " + std::to_string(i) + ": " + f);
                if (lm.next < 0 || lm.ratio <= 0) continue;
                for (racecheck::KindMargin& m : margins)
                    if (m.kind == lm.kind && (m.levelRatio < 0 || lm.ratio < m.levelRatio)) {
                        m.levelRatio = lm.ratio;
                        m.level = static_cast<int>(i);
                    }
            }
        }
        racecheck::RunOptions o;
        o.seed = seed;
        // As in a playthrough from a fresh store: level i is won i times before it, plus a
        // whole table per earlier round.
        o.wins = static_cast<int>(i + content.levels.Data.size() * static_cast<size_t>(tableRound));
        const racecheck::LevelRun run =
            racecheck::RunLevel(&content.levels, static_cast<int>(i), o);
        std::printf("%-5zu %-4d %s  %-5s", i, run.segments, Time(run.player).c_str(),
                    run.finished ? (std::to_string(run.player.position + 1) + "/" +
                                    std::to_string(run.opponents.size() + 1))
                                       .c_str()
                                 : "-");
        float firstOpponent = -1.f;
        for (const auto& r : run.opponents) {
            std::printf("  %s", Time(r).c_str());
            if (r.finished && (firstOpponent < 0 || r.seconds < firstOpponent))
                firstOpponent = r.seconds;
        }
        if (run.finished && firstOpponent >= 0)
            std::printf("  %+5.1f", firstOpponent - run.player.seconds);
        else
            std::printf("  %5s", "-");
        // The lead over more seeds: one race's figure depends on the opponents' drawn delays.
        double leadSum = 0;
        int leadRuns = 0;
        if (run.finished && firstOpponent >= 0) {
            leadSum += firstOpponent - run.player.seconds;
            ++leadRuns;
        }
        for (int extra = 1; extra < options.seeds; ++extra) {
            racecheck::RunOptions more = o;
            more.seed = seed + static_cast<uint32_t>(extra);
            const racecheck::LevelRun r =
                racecheck::RunLevel(&content.levels, static_cast<int>(i), more);
            if (!r.finished)
                fail("level " + std::to_string(i) + ": the bot did not finish (seed " +
                     std::to_string(more.seed) + ")");
            float first = -1.f;
            for (const auto& op : r.opponents)
                if (op.finished && (first < 0 || op.seconds < first)) first = op.seconds;
            if (r.finished && first >= 0) {
                leadSum += first - r.player.seconds;
                ++leadRuns;
            }
        }
        if (options.seeds > 1) std::printf("  %+5.1f", leadRuns ? leadSum / leadRuns : 0.0);
        if (leadRuns)
            leads.emplace_back(static_cast<int>(i), static_cast<float>(leadSum / leadRuns));
        std::printf("  %s\n", Forms(run.offered).c_str());
        if (only >= 0) PrintSegments(run);
        if (!run.finished) fail("level " + std::to_string(i) + ": the bot did not finish");
        for (const std::string& p : run.problems) fail("level " + std::to_string(i) + ": " + p);
    }
    if (trials) {
        // Per kind: the ratio of the next best form to the fast ones over every form, and the
        // smallest a level meets with the buttons it offers (the rule).
        std::printf("\n%-20s %-28s %-16s %-6s %s\n", "margins", "fast (slowest of them)",
                    "next of all", "ratio", "smallest offered in a level");
        for (const racecheck::KindMargin& m : margins) {
            char level[64] = "only one offered form gets across";
            if (m.level >= 0)
                std::snprintf(level, sizeof level, "%.2f (level %d)", m.levelRatio, m.level);
            std::printf("%-20s %-28s %-16s %-6s %s\n", ToString(m.kind).c_str(),
                        (m.fastForms + " " + Seconds(m.slowestFast)).c_str(),
                        m.next < 0 ? "all stuck" : (ToString(m.nextForm) + Seconds(m.next)).c_str(),
                        m.next < 0 ? "-" : std::to_string(m.ratio).substr(0, 4).c_str(), level);
        }
    }
    if (leads.size() >= 4) PrintLeadCurve(leads);
    if (failures) {
        std::printf("\n%d problem(s)\n", failures);
        return 1;
    }
    std::printf("\nall levels pass\n");
    return 0;
}
