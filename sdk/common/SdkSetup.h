#pragma once
// What the program hands to the simulated SDKs from its command line. As a module of the
// program (app/Modules.cpp):
//
//   modules.push_back({"sdk",
//       [](engine::Engine&, const engine::LaunchOptions& o) { return sdk::Install(o); },
//       [] { return sdk::ShutdownSdks() == 0; }, /*badInput=*/true});
//
// `--events-log FILE` opens the event log; every `--sim SECTION.KEY=VALUE` overrides one value
// of data/sdk_sim.json (for example `--sim firebase.dependencyStatus=UnavailableOther`);
// `--seed`, `--autoplay` and `--data` reach the SDK stand-ins and the ads layer as
// SimConfig::Current().run, never through the global launch options.
#include <string>
#include <vector>

#include "sdk/common/SimConfig.h"

namespace engine {
struct LaunchOptions;
}

namespace sdk {

struct SdkOptions {
    std::string simConfigPath = "data/sdk_sim.json";  // empty: built-in defaults
    std::vector<std::string> simOverrides;  // "firebase.dependencyStatus=UnavailableOther"
    std::string eventsLogPath;              // empty: no event log file
    RunSettings run;                        // seed, autoplay and data folder of the run
};

SdkOptions OptionsFromLaunch(const engine::LaunchOptions& launch,
                             std::string simConfigPath = "data/sdk_sim.json");

// Sets the run settings (SimConfig::Current().run), loads the simulator configuration, applies
// the overrides and opens the event log. Every problem is added to `errors`; false means the
// program should stop with a non-zero status.
bool ConfigureFromCommandLine(const SdkOptions& options, std::vector<std::string>& errors);

// ConfigureFromCommandLine with the program's options; each problem becomes an error line.
bool Install(const engine::LaunchOptions& launch);

// At exit: closes the event log. Returns how many records could not be saved to it (0 also
// without a log); the program should then end with a failure status.
size_t ShutdownSdks();

}  // namespace sdk
