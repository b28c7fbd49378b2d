#pragma once
// Internals shared by the simulated AdMob classes.
#include <string>

#include "sdk/admob/AdMobTypes.h"
#include "sdk/sim/AdEventLog.h"
#include "sdk/sim/AdScreen.h"
#include "sdk/sim/AdSimConfig.h"
#include "sdk/sim/AdSimSystem.h"
#include "sdk/sim/LoadOutcomes.h"
#include "sdk/sim/SimScheduler.h"

namespace sdk::admob::detail {

inline constexpr const char* kNetwork = "AdMob";

inline void EnsureRunning() {
    sim::AdSimSystem::EnsureInstalled();
}

// Seconds a callback comes late (eventJitterSeconds; none by default).
double Jitter();

// Raises an SDK callback on the SDK's thread at the next step (or later, by Jitter()).
inline void Raise(std::function<void()> fn) {
    sim::SimScheduler::After(Jitter(), sim::Delivery::Worker, std::move(fn));
}

// The result of a load of `unit` as the SDK reports it.
sim::LoadOutcome NextLoad(const std::string& unit);
LoadAdError MakeLoadError(int code, const std::string& unit);
ResponseInfo MakeResponseInfo(const std::string& unit);
// The paid value of one impression of `kind` ("banner", "mrec", ...).
AdValue PaidValue(const std::string& kind);
// "admob/<kind>" for the event log.
std::string LogName(const std::string& kind);

}  // namespace sdk::admob::detail
