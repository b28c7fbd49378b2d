/*
 * Turns launch options into SDK settings, applies them at startup and closes the event log at
 * exit. Problems are collected rather than stopping at the first, so one run reports them all.
 */
#include "sdk/common/SdkSetup.h"

#include "engine/core/Debug.h"
#include "engine/platform/LaunchOptions.h"
#include "sdk/common/EventLog.h"
#include "sdk/common/SimConfig.h"

namespace sdk {

SdkOptions OptionsFromLaunch(const engine::LaunchOptions& launch, std::string simConfigPath) {
    SdkOptions o;
    o.simConfigPath = std::move(simConfigPath);
    o.eventsLogPath = launch.eventsLog;
    o.run.seed = launch.seed;
    o.run.autoplay = launch.autoplay;
    o.run.dataDir = launch.dataDir;
    for (const auto& [key, value] : launch.sim) o.simOverrides.push_back(key + "=" + value);
    return o;
}

bool ConfigureFromCommandLine(const SdkOptions& options, std::vector<std::string>& errors) {
    // The caller's list may already hold errors, so success means that none were added here, not
    // that the list is empty.
    const size_t before = errors.size();
    SimConfig& config = SimConfig::Current();
    // The run settings are in place before loading starts.
    config.run = options.run;
    if (options.simConfigPath.empty())
        config.LoadDefaults(options.simOverrides, errors);
    else
        config.Load(options.simConfigPath, options.simOverrides, errors);
    // The log is opened even if the configuration had errors.
    if (!options.eventsLogPath.empty()) {
        std::string error;
        if (!EventLog::Open(options.eventsLogPath, error))
            errors.push_back("--events-log " + error);
    }
    return errors.size() == before;
}

bool Install(const engine::LaunchOptions& launch) {
    std::vector<std::string> errors;
    const bool ok = ConfigureFromCommandLine(OptionsFromLaunch(launch), errors);
    for (const auto& e : errors) engine::Debug::LogError(e);
    return ok;
}

size_t ShutdownSdks() {
    return EventLog::Close();
}

}  // namespace sdk
