#pragma once
// Whether a simulated load fills, decided per ad unit from a seeded sequence, so one seed
// gives the same fills in every run, and one unit's draws do not shift another's.
#include <optional>
#include <string>

#include "sdk/common/EventLog.h"
#include "sdk/sim/AdSimConfig.h"

namespace sdk::sim {

using sdk::LogParams;

struct LoadOutcome {
    std::optional<int> error;  // none: the ad filled
    double seconds = 0;        // real time until the result
    // The request went without consent to use personal data (sdk/sim/AdConsent.h).
    bool nonPersonalised = false;
    // `params` of the load's record, with the request's consent mark when it has one.
    LogParams Record(LogParams params) const;
};

struct LoadErrorCodes {
    int invalidRequest;  // the ad unit id is empty
    int network;         // no internet
    int noFill;
};

class LoadOutcomes {
public:
    // The next load of `unit` on `network` ("admob", "applovin").
    static LoadOutcome Next(const std::string& network, const std::string& unit,
                            const NetworkSimConfig& config, const LoadErrorCodes& codes);
    // A value in [0, 1) from the unit's sequence (also used to choose a filling network).
    static double Draw(const std::string& network, const std::string& unit, uint32_t seed);
    static void Reset();
};

}  // namespace sdk::sim
