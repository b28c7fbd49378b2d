#pragma once
// The command line both content checkers share: where the data is, one level only, the seed, and
// whether to time every racer across every segment kind. Numbers are checked (a bad value is a
// usage error with status 2, never a silent 0).
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace toolcheck {

struct CheckOptions {
    std::string dataDir = "data";
    int only = -1;  // -1: every level
    uint32_t seed = 1;
    bool trials = true;
    int tableRound = 0;  // level_check only: the table's second time round
    int seeds = 1;       // level_check only: seeds the bot's lead is averaged over
};

// Nullopt when the run goes on; otherwise the status to exit with (0 after --help).
inline std::optional<int> ParseCheckOptions(int argc, char** argv, const char* tool,
                                            CheckOptions& o, bool withRound) {
    CLI::App cli{std::string(tool) + ": the designers' check of the shipped content"};
    cli.add_option("--data", o.dataDir, "authored content folder")->check(CLI::ExistingDirectory);
    cli.add_option("--level", o.only, "check only this level (0 = the first)")
        ->check(CLI::Range(0, 1000000));
    cli.add_option("--seed", o.seed, "seed of the random numbers");
    cli.add_flag("!--no-trials", o.trials, "skip the racer-by-kind timings");
    if (withRound)
        cli.add_option("--round", o.tableRound, "how many times round the table the player has been (0: the first)")
            ->check(CLI::Range(0, 1000000));
    if (withRound)
        cli.add_option("--seeds", o.seeds,
                       "play every level with this many seeds (from --seed on) and average the "
                       "bot's lead over them")
            ->check(CLI::Range(1, 100));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s: error: %s\n", tool, e.what());
        return 2;
    }
    return std::nullopt;
}

}  // namespace toolcheck
