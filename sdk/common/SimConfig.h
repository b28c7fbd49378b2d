#pragma once
// Behaviour of the simulated SDKs (data/sdk_sim.json plus command-line overrides): one
// top-level key per SDK. The analytics back-ends' sections are read here into typed settings;
// any other SDK registers a parser for its own section (RegisterSection) or reads the raw
// section by name. Durations are real seconds on the engine clock.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/SectionReader.h"

namespace sdk {

// Names of firebase::DependencyStatus, in value order (the SDK's own spelling).
inline const std::vector<std::string_view> kFirebaseDependencyStatusNames = {
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavilableMissing",   "UnavailablePermission", "UnavailableUpdaterequired",
    "UnavailableUpdating", "UnavailableOther"};

struct FirebaseSimSettings {
    // From CheckAndFixDependenciesAsync to its continuation on the main thread.
    double dependencyCheckSeconds = 0.5;
    // "Available" or one of the failure statuses of firebase::DependencyStatus.
    std::string dependencyStatus = "Available";
    // Failure injection: these event names are refused as if the service had failed.
    std::vector<std::string> failEvents;
    // Failure injection: every SetUserProperty is refused.
    bool failUserProperties = false;
};

struct GameAnalyticsSimSettings {
    double initializeSeconds = 0.0;       // from Initialize() until Initialized reads true
    bool failInitialize = false;          // Initialize() never completes
    std::vector<std::string> failEvents;  // design or progression ids refused (injection)
};

struct SolarEngineSimSettings {
    double startSeconds = 0.0;  // from initSeSdk until impressions are accepted
    bool failStart = false;     // initSeSdk is refused
};

// What the program's command line tells the simulated SDKs and the ads layer about this run.
// The defaults are those of a run started without options.
struct RunSettings {
    uint32_t seed = 1;             // seeds the load outcomes of a network without a seed of its own
    bool autoplay = false;         // a bot plays: nobody clicks, full-screen ads close by policy
    std::string dataDir = "data";  // authored content (the ads settings record)
};

class SimConfig {
public:
    static SimConfig& Current();

    FirebaseSimSettings firebase;
    GameAnalyticsSimSettings gameanalytics;
    SolarEngineSimSettings solarengine;
    // Set by ConfigureFromCommandLine; loading a file or defaults leaves it as it is.
    RunSettings run;

    // The raw section (an empty object when the file has none), after overrides.
    const nlohmann::json& Section(std::string_view name) const;
    const nlohmann::json& Raw() const { return raw_; }

    // Replaces the configuration with a file's, then applies `overrides` ("section.key=value",
    // a dotted path; the value is JSON when it parses as JSON, else a string). Every problem is
    // added to `errors` as "<file>: <pointer>: <problem>"; on any problem nothing changes.
    bool Load(const std::string& path, const std::vector<std::string>& overrides,
              std::vector<std::string>& errors);
    bool LoadText(const std::string& text, const std::string& source,
                  const std::vector<std::string>& overrides, std::vector<std::string>& errors);
    // Built-in defaults plus overrides (no file).
    bool LoadDefaults(const std::vector<std::string>& overrides, std::vector<std::string>& errors);

    // A parser reads its section (a null json when absent) and returns the action that stores
    // what it read; the action runs only when the whole configuration is valid. Keys the parser
    // does not read are reported as unknown after it returns.
    using SectionParser = std::function<std::function<void()>(SectionReader& reader)>;
    // Returns the parser that was registered under `name` before (empty when none), so that a
    // caller that registers one for a while can put it back with RestoreSection.
    static SectionParser RegisterSection(const std::string& name, SectionParser parser);
    // Puts `previous` back; an empty one removes the section's parser.
    static void RestoreSection(const std::string& name, SectionParser previous);

    // Named sets of settings for a section ("profile": NAME). The layers, lowest first: the
    // built-in defaults, the file's keys, the profile's keys (the file's or the command line's
    // "profile"), then every `--sim` key. So a profile overrides the shipped file, and an
    // explicit `--sim` setting overrides the profile. `profiles` is an object: name -> the
    // settings it sets (nested objects are merged key by key).
    static void RegisterProfiles(const std::string& section, nlohmann::json profiles);

    // Defaults, no file, run settings of a run without options (also run by StaticReset).
    void Reset();

private:
    bool Apply(nlohmann::json raw, const std::string& source,
               const std::vector<std::string>& overrides, std::vector<std::string>& errors);
    nlohmann::json raw_ = nlohmann::json::object();
};

}  // namespace sdk
