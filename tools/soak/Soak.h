#pragma once
// Many races in one process, as a player who keeps playing: the whole game (loader, race,
// result panels, reload) headless, the autoplay bot at the controls, buying a speed upgrade
// before each race through the upgrade buttons. Every race must end; a race that runs past its
// limit is reported with where the player was, and the run stops there.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soak {

struct Options {
    int races = 300;
    uint32_t seed = 1;
    std::string dataDir;          // empty: the game's own data/
    double raceLimit = 240;       // game seconds from the start tap to the player's finish
    double betweenLimit = 120;    // game seconds from a finish to the next race's start tap
};

struct Race {
    int number = 0;      // 1 for the first race of the run
    int levelIndex = 0;  // row of the level table
    std::vector<std::string> segments;
    double seconds = 0;  // from the start tap to the player's finish
    int position = -1;
    bool finished = false;
    std::string upgrades;  // the player's bought speed bonus per form, "Glider+3.0 ..."
    std::string where;     // for a race that did not end: the player's last state
};

struct Result {
    std::vector<Race> races;
    bool ok = false;
    std::string failure;  // why the run stopped early, empty when every race ended
    double gameSeconds = 0;
};

// `onRace` sees each race once it has ended (or stalled).
Result Run(const Options& options, const std::function<void(const Race&)>& onRace = {});

}  // namespace soak
