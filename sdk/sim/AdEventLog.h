#pragma once
// Records of the simulated ad networks in the event log (backend "adnetwork"): SDK starts,
// loads, failed loads, impressions with their paid value, clicks, closes, rewards and consent.
// The name is "<network>/<kind>" ("admob/interstitial"); params carry the ad unit and details.
#include <string_view>

#include "sdk/common/EventLog.h"

namespace sdk::sim {

void LogAdRecord(std::string_view kind, std::string_view name, LogParams params = {});
// A refused call (a show of an ad that is not loaded, a load with an empty ad unit).
void LogAdRejected(std::string_view ofKind, std::string_view name, LogParams params,
                   std::string_view reason, int code);

}  // namespace sdk::sim
