#pragma once
// Stand-in for the GameAnalytics SDK: initialisation flag, design and progression events.
// Calls before initialisation and events with invalid ids are dropped with a warning line
// ("GameAnalytics: ...") and a "rejected" record, as is each invalid custom field of an event
// that is sent without it; accepted events go to the event log
// (backend "gameanalytics", kinds "design" and "progression").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/common/EventLog.h"

namespace sdk::gameanalytics {

enum class GAProgressionStatus : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class GameAnalytics {
public:
    // Initialized reads true when Initialize returns, or after data/sdk_sim.json
    // "gameanalytics".initializeSeconds when set; never with failInitialize.
    static void Initialize();
    static bool Initialized();

    static void NewDesignEvent(const std::string& eventName);
    // `customFields` in their order; `mergeFields` merges them with global fields (none here).
    static void NewDesignEvent(const std::string& eventName, const LogParams& customFields,
                               bool mergeFields = false);
    static void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01);

    // Why an id is invalid, or nothing: 1 to 5 parts separated by ':', each 1 to 64 letters,
    // digits, spaces or - _ . ( ) ! ?
    static std::optional<std::string> CheckDesignEventId(std::string_view eventId);
    static std::optional<std::string> CheckProgressionPart(std::string_view part);
    // Why the SDK drops a custom field, or nothing: keys match ^[a-zA-Z0-9_]{1,64}$, values are
    // numbers or strings of 1 to 256 characters; an event keeps at most 50 fields, and drops
    // only the bad ones.
    static std::optional<std::string> CheckCustomField(const LogParam& field);
};

std::string_view ProgressionStatusName(GAProgressionStatus status);

}  // namespace sdk::gameanalytics
