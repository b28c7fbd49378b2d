// soak: plays many races in one process, as a player who keeps playing and buys upgrades, and
// checks that every race ends. One line per race; exit status 1 when a race does not end.
//
//   soak [races] [--seed N] [--data DIR]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Debug.h"
#include "tools/soak/Soak.h"

int main(int argc, char** argv) {
    soak::Options options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--seed") && hasValue) {
            options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (!std::strcmp(argv[i], "--data") && hasValue) {
            options.dataDir = argv[++i];
        } else if (argv[i][0] != '-' && std::atoi(argv[i]) > 0) {
            options.races = std::atoi(argv[i]);
        } else {
            std::fprintf(stderr, "usage: soak [races] [--seed N] [--data DIR]\n");
            return 2;
        }
    }
    engine::Debug::SetConsole(false);
    const soak::Result r = soak::Run(options, [](const soak::Race& race) {
        std::string kinds;
        for (const std::string& s : race.segments) kinds += (kinds.empty() ? "" : ",") + s;
        if (race.finished) {
            std::printf("race %3d  level %2d  %6.1f s  place %d  upgrades %s\n", race.number,
                        race.levelIndex, race.seconds, race.position + 1, race.upgrades.c_str());
        } else {
            std::printf("race %3d  level %2d  NOT ENDED after %.1f s  [%s]  upgrades %s\n  %s\n",
                        race.number, race.levelIndex, race.seconds, kinds.c_str(),
                        race.upgrades.c_str(), race.where.c_str());
        }
        std::fflush(stdout);
    });
    if (!r.ok) {
        std::printf("soak: FAILED: %s\n", r.failure.c_str());
        return 1;
    }
    std::printf("soak: %zu races ended, %.0f s of game time\n", r.races.size(), r.gameSeconds);
    return 0;
}
