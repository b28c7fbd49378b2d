#pragma once
// How the program was started (its command line): whether a bot plays, where the event log
// goes, settings of the simulated services. The program hands it to each module it starts
// (app::Module::install); a part that needs a setting gets it from there, never from a global.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {

struct LaunchOptions {
    // Effective mode: requested with --headless, or chosen because there is no display or no
    // renderer.
    bool headless = false;
    bool autoplay = false;          // a bot plays through the on-screen controls
    std::optional<double> seconds;  // stop after this much game time
    std::optional<int64_t> frames;  // stop after this many frames
    int scene = 0;                  // build index of the first scene
    uint32_t seed = 1;
    bool seedGiven = false;
    std::string prefsPath;   // empty: the store's default location
    std::string eventsLog;   // empty: no event log
    std::string screenshot;  // PNG written after the last frame (with `frames`)
    std::string frameStats;  // per-frame times and their summary (--frame-stats)
    std::string dataDir = "data";  // authored content, as the program resolved it
    bool offline = false;    // the network reads as not reachable
    int ramMb = 0;           // > 0 replaces the measured memory size
    LogLevel logLevel = LogLevel::Info;
    bool prefsDump = false;           // print the preference store as JSON and exit
    bool exitAfterFirstStep = false;  // stop after the first fixed step (start-up benchmark)
    // `--sim KEY=VALUE` settings for the simulated services, in command-line order.
    std::vector<std::pair<std::string, std::string>> sim;

    // The value of the last `--sim` entry with this key.
    std::optional<std::string> Sim(std::string_view key) const;

};

}  // namespace engine
