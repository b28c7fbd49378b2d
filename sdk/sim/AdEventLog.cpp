/*
 * Forwards simulated ad records to the shared event log under one backend name; refusals also
 * carry a reason and a code.
 */
#include "sdk/sim/AdEventLog.h"

namespace sdk::sim {

void LogAdRecord(std::string_view kind, std::string_view name, LogParams params) {
    EventLog::Accepted("adnetwork", kind, name, std::move(params));
}

void LogAdRejected(std::string_view ofKind, std::string_view name, LogParams params,
                   std::string_view reason, int code) {
    EventLog::Rejected("adnetwork", ofKind, name, std::move(params), reason, code);
}

}  // namespace sdk::sim
