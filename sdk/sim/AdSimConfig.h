#pragma once
// How the simulated ad SDKs behave: load times, fill rates, failures, full-screen viewing and
// consent answers. Read from the "admob", "applovin" and "ump" sections of data/sdk_sim.json and
// from `--sim KEY=VALUE` settings, so a tester can run the game with no fill, slow fills,
// failing networks or early closes.
//
// Command-line keys are JSON paths: `--sim admob.fillRate=0`, `--sim applovin.loadSeconds=8`,
// `--sim admob.fullScreen.closePolicy=early`, `--sim admob.units.<ad unit id>.failError=2`,
// `--sim ump.updateError=2`. A section's "profile" names a set of settings (normal, nofill,
// slowfill, failing, earlyclose, norewards, rewardafterclose) laid over the file's values; an
// explicit `--sim` key wins over the profile (sdk::SimConfig::RegisterProfiles gives the order).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdk::sim {

// When a rewarded ad's reward event comes, relative to its close.
enum class RewardTiming { BeforeClose, AfterClose, Never };
// How a full-screen ad is closed when nobody clicks (headless and autoplay runs):
// Watch = at the end, Early = after closeAfterSeconds, Manual = only by a click.
enum class ClosePolicy { Watch, Early, Manual };

struct UnitBehaviour {
    std::optional<double> fillRate;
    std::optional<double> loadSeconds;
    std::optional<int> failError;
};

struct FullScreenBehaviour {
    double interstitialSeconds = 6;
    // Below the facade's 25 s rule, so whether a reward is paid depends on the reward event.
    double rewardedSeconds = 15;
    double appOpenSeconds = 5;
    double skipAfterSeconds = 5;  // an interstitial's close control appears after this
    RewardTiming rewardTiming = RewardTiming::BeforeClose;
    ClosePolicy closePolicy = ClosePolicy::Watch;
    double closeAfterSeconds = 3;  // with ClosePolicy::Early
    double lingerSeconds = 0.5;    // with Watch: time on the end card before the close
};

struct NetworkSimConfig {
    double initSeconds = 0.3;
    double loadSeconds = 1.0;
    double fillRate = 1.0;
    std::optional<int> failError;  // every load fails with this code
    uint32_t seed = 0;             // 0: the run's seed (SimConfig::Current().run)
    std::map<std::string, UnitBehaviour> units;
    // Paid value of one impression by kind: AdMob in micro-units of `currency`, MAX in dollars.
    std::map<std::string, double> paid;
    std::string currency = "USD";
    std::vector<std::string> networks;  // MAX: names of the networks that fill, chosen per load
    bool requireSdkKey = true;          // MAX: an empty SDK key keeps the SDK from starting
    double clickThroughSeconds = 2;     // a tapped banner's landing page stays this long
    double collapseSeconds = 6;         // an expanded collapsible banner collapses after this
    // A banner or MREC on screen loads a new ad this often (0: never), as the networks refresh
    // them: AdMob by the ad unit's setting (30 to 150 s), MAX by its dashboard's.
    double bannerRefreshSeconds = 60;
    // Each callback or event comes up to this much later than it would (a seeded draw per
    // event), so the order of loads, shows, rewards and closes varies: a reward sent before the
    // close can arrive after it, a load can finish in the middle of a show.
    double eventJitterSeconds = 0;
    // AdMob: the frame hands the SDK's callbacks to its thread and goes on, so they run while
    // the main thread is busy (not reproducible run to run). Off, the frame waits for them.
    bool concurrentCallbacks = false;
    double appOpenExpiryHours = 4;
    FullScreenBehaviour fullScreen;

    double FillRateFor(const std::string& unit) const;
    double LoadSecondsFor(const std::string& unit) const;
    std::optional<int> FailErrorFor(const std::string& unit) const;
    double PaidFor(const std::string& kind, double fallback) const;
};

struct UmpSimConfig {
    std::string geography = "NotEEA";  // where the device is when the request has no debug one
    double updateSeconds = 0.3;
    double formSeconds = 2;              // headless: the form is answered after this
    std::string formAnswer = "consent";  // consent | decline
    std::optional<int> updateError;
    std::optional<int> formError;
};

struct AdSimSettings {
    NetworkSimConfig admob;
    NetworkSimConfig applovin;
    UmpSimConfig ump;

    static AdSimSettings Defaults();
};

// The settings the simulated SDKs use now. The sections are registered with sdk::SimConfig, so
// sdk::Install (data/sdk_sim.json plus `--sim` overrides) sets them; until then, defaults.
const AdSimSettings& Settings();
// Replaces them (tests, tools).
void Configure(AdSimSettings settings);
// Registers the three section readers with sdk::SimConfig (done once, also on first use of
// Settings()).
void RegisterAdSimSections();

const char* ToString(RewardTiming t);
const char* ToString(ClosePolicy p);

}  // namespace sdk::sim
