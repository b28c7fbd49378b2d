/*
 * Supplies the simulated AdMob classes with callback delays, load outcomes, errors, response
 * records and paid values. Delays, outcomes and paid values follow the admob section of the
 * simulator's settings, looked up on each call. The response counter is the only state kept here.
 */
#include "sdk/admob/AdMobSim.h"

#include <atomic>
#include <cmath>

namespace sdk::admob::detail {
namespace {
// Atomic, so calls on different threads still get distinct numbers.
std::atomic<uint64_t> g_responses{0};
}

double Jitter() {
    const auto& cfg = sim::Settings().admob;
    // Returning early means no draw is made while jitter is off.
    if (cfg.eventJitterSeconds <= 0) return 0;
    return sim::LoadOutcomes::Draw("admob-events", "", cfg.seed) * cfg.eventJitterSeconds;
}

sim::LoadOutcome NextLoad(const std::string& unit) {
    return sim::LoadOutcomes::Next(
        "admob", unit, sim::Settings().admob,
        {static_cast<int>(LoadErrorCode::InvalidRequest),
         static_cast<int>(LoadErrorCode::NetworkError), static_cast<int>(LoadErrorCode::NoFill)});
}

// A failed load carries an empty ResponseInfo and so uses up no response number. An unlisted code
// stays readable: 9 gives "Error 9."
LoadAdError MakeLoadError(int code, const std::string& unit) {
    std::string message;
    switch (code) {
        case 0:
            message = "Internal error.";
            break;
        case 1:
            message =
                unit.empty() ? "Invalid request: the ad unit ID is empty." : "Invalid request.";
            break;
        case 2:
            message = "Network error.";
            break;
        case 3:
            message = "No fill.";
            break;
        default:
            message = "Error " + std::to_string(code) + ".";
            break;
    }
    return LoadAdError(code, message, ResponseInfo());
}

ResponseInfo MakeResponseInfo(const std::string& unit) {
    // The counter is raised before use, so the first id for unit "abc" is "sim-1-abc".
    return ResponseInfo("sim-" + std::to_string(++g_responses) + "-" + unit,
                        "com.google.ads.mediation.admob.AdMobAdapter");
}

AdValue PaidValue(const std::string& kind) {
    const auto& cfg = sim::Settings().admob;
    AdValue v;
    // Value holds whole units, so a fraction is rounded to the nearest, halves away from zero:
    // 1250.5 becomes 1251.
    v.Value = static_cast<int64_t>(std::llround(cfg.PaidFor(kind, 0)));
    v.CurrencyCode = cfg.currency;
    v.Precision = AdValue::PrecisionType::Estimated;
    return v;
}

std::string LogName(const std::string& kind) {
    return "admob/" + kind;
}

}  // namespace sdk::admob::detail
