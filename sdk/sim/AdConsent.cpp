/*
 * Keeps one process-wide consent value and derives from it whether ad requests must be
 * non-personalised, falling back on the simulated geography while there is no answer.
 */
#include "sdk/sim/AdConsent.h"

#include <atomic>

#include "engine/core/StaticReset.h"
#include "sdk/sim/AdSimConfig.h"

namespace sdk::sim {
namespace {

// Read from the SDKs' callback thread as well as the main thread.
std::atomic<AdConsent> g_consent{AdConsent::Unknown};

engine::StaticReset::Entry g_reset{"AdConsent", [] { g_consent.store(AdConsent::Unknown); }};

}  // namespace

void SetAdConsent(AdConsent consent) {
    g_consent.store(consent);
}

AdConsent CurrentAdConsent() {
    return g_consent.load();
}

bool NonPersonalisedAds() {
    switch (g_consent.load()) {
        case AdConsent::NotRequired:
        case AdConsent::Consented:
            return false;
        case AdConsent::Pending:
        case AdConsent::Declined:
            return true;
        case AdConsent::Unknown:
            break;
    }
    // Reached for Unknown: "EEA" is treated as needing consent, any other geography as not.
    return Settings().ump.geography == "EEA";
}

}  // namespace sdk::sim
