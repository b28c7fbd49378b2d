/*
 * Checks each analytics call against the service's limits and writes it to the event log as
 * accepted or rejected. Initialize opens the gate, at once or after a configured delay, and events
 * sent before that are dropped. An event then passes its id checks and the injected-failure list,
 * and a design event also has its custom fields filtered one by one. The public Check methods
 * return the reason for a refusal, or nothing, and the event methods put that reason into the
 * warning and the record.
 */
#include "sdk/gameanalytics/GameAnalytics.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "sdk/common/MainThreadDelay.h"
#include "sdk/common/SimConfig.h"

namespace sdk::gameanalytics {
namespace {

constexpr const char* kBackend = "gameanalytics";
constexpr size_t kMaxPartLength = 64;
constexpr size_t kMaxParts = 5;
constexpr size_t kMaxFields = 50;
constexpr size_t kMaxFieldKeyLength = 64;
constexpr size_t kMaxFieldStringLength = 256;

// Two flags, because a call to Initialize may still be waiting for its delay or may have failed:
// the first says events are accepted, the second that the one attempt has been used.
std::atomic<bool> g_initialized{false};
std::atomic<bool> g_initializeCalled{false};

engine::StaticReset::Entry g_reset{"sdk::gameanalytics::GameAnalytics", [] {
                                       g_initialized = false;
                                       g_initializeCalled = false;
                                   }};

bool IsIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_' || c == '.' || c == '(' || c == ')' || c == '!' || c == '?';
}

// Returns void so that the event methods can leave with "return Drop(...)" in one statement.
void Drop(std::string_view ofKind, const std::string& name, LogParams params,
          const std::string& reason) {
    engine::Debug::LogWarning("GameAnalytics: " + std::string(ofKind) + " event \"" + name +
                              "\" dropped: " + reason);
    EventLog::Rejected(kBackend, ofKind, name, std::move(params), reason);
}

bool IsFieldKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. For the bytes
// C3 A9, C3 masks to C0 and is counted, while A9 masks to 80 and is not, giving 1.
size_t CharacterCount(std::string_view s) {
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The fields the SDK keeps: the others are dropped, each with a "rejected" record, and the
// event is sent with the rest.
LogParams CleanFields(const std::string& eventName, const LogParams& fields) {
    LogParams kept;
    for (size_t i = 0; i < fields.size(); ++i) {
        const LogParam& f = fields[i];
        // The limit applies to fields kept, not fields seen, so invalid ones use up no place. With
        // 52 valid fields the loop stops at index 50 and drops the last 2 in a single record,
        // without checking them.
        if (kept.size() == kMaxFields) {
            LogParams dropped(fields.begin() + static_cast<std::ptrdiff_t>(i), fields.end());
            Drop("custom_field", eventName, std::move(dropped),
                 std::to_string(fields.size() - i) + " custom fields beyond the limit of " +
                     std::to_string(kMaxFields) + " dropped");
            break;
        }
        if (auto why = GameAnalytics::CheckCustomField(f)) {
            Drop("custom_field", eventName, {f}, *why);
            continue;
        }
        kept.push_back(f);
    }
    return kept;
}

// The whole id must match exactly. For a progression event that includes the status, as in
// "Start:level1".
bool Injected(const std::string& id) {
    const auto& names = SimConfig::Current().gameanalytics.failEvents;
    return std::find(names.begin(), names.end(), id) != names.end();
}

}  // namespace

std::string_view ProgressionStatusName(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start:
            return "Start";
        case GAProgressionStatus::Complete:
            return "Complete";
        case GAProgressionStatus::Fail:
            return "Fail";
        default:
            return "Undefined";
    }
}

std::optional<std::string> GameAnalytics::CheckProgressionPart(std::string_view part) {
    const std::string quoted = "\"" + std::string(part) + "\"";
    if (part.empty()) return std::string("a part is empty");
    // This counts bytes, which equals characters for any part that passes, since IsIdChar admits
    // ASCII only.
    if (part.size() > kMaxPartLength)
        return quoted + " is longer than " + std::to_string(kMaxPartLength) + " characters";
    if (!std::all_of(part.begin(), part.end(), IsIdChar))
        return quoted + " has characters other than letters, digits, space and - _ . ( ) ! ?";
    return std::nullopt;
}

std::optional<std::string> GameAnalytics::CheckDesignEventId(std::string_view eventId) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t colon = eventId.find(':', start);
        // Empty parts are kept so that they are refused below: "a::b" gives "a", "" and "b", and
        // an empty id gives one empty part.
        parts.push_back(
            eventId.substr(start, colon == std::string_view::npos ? eventId.npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    // The count is tested first, so an id with six parts is refused for that even when a part is
    // also invalid.
    if (parts.size() > kMaxParts)
        return "event id has " + std::to_string(parts.size()) + " parts, at most " +
               std::to_string(kMaxParts) + " are allowed";
    for (auto part : parts)
        if (auto r = CheckProgressionPart(part)) return "event id part " + *r;
    return std::nullopt;
}

std::optional<std::string> GameAnalytics::CheckCustomField(const LogParam& field) {
    const std::string quoted = "custom field \"" + field.name + "\"";
    if (field.name.empty() || field.name.size() > kMaxFieldKeyLength ||
        !std::all_of(field.name.begin(), field.name.end(), IsFieldKeyChar))
        return quoted + ": a key is 1 to " + std::to_string(kMaxFieldKeyLength) +
               " letters, digits or underscores";
    if (const auto* s = std::get_if<std::string>(&field.value)) {
        // Values may hold non-ASCII text, so their length is counted in characters, unlike the
        // key's, which is ASCII.
        const size_t n = CharacterCount(*s);
        if (n == 0 || n > kMaxFieldStringLength)
            return quoted + ": a string value is 1 to " + std::to_string(kMaxFieldStringLength) +
                   " characters, this one " + std::to_string(n);
        return std::nullopt;
    }
    if (std::holds_alternative<int64_t>(field.value) || std::holds_alternative<double>(field.value))
        return std::nullopt;
    return quoted + ": a value is a string or a number, this one a " +
           std::string(LogValueType(field.value));
}

void GameAnalytics::Initialize() {
    // The exchange sets the flag and reads its old value in one step, so only one caller gets
    // through. A failed attempt uses it up too: a retry is ignored until the static reset.
    if (g_initializeCalled.exchange(true)) {
        engine::Debug::LogWarning("GameAnalytics: Initialize called more than once; ignored");
        return;
    }
    const auto& sim = SimConfig::Current().gameanalytics;
    if (sim.failInitialize) {
        EventLog::Rejected(kBackend, "initialize", "Initialize", {}, "injected failure");
        engine::Debug::LogWarning("GameAnalytics: initialisation failed (injected failure)");
        return;
    }
    auto complete = [] {
        g_initialized = true;
        EventLog::Accepted(kBackend, "initialize", "Initialize");
    };
    // The real SDK is ready when Initialize returns; a configured delay simulates a slow start.
    if (sim.initializeSeconds <= 0)
        complete();
    else
        PostAfterRealtime(sim.initializeSeconds, complete);
}

bool GameAnalytics::Initialized() {
    return g_initialized;
}

void GameAnalytics::NewDesignEvent(const std::string& eventName) {
    NewDesignEvent(eventName, {}, false);
}

void GameAnalytics::NewDesignEvent(const std::string& eventName, const LogParams& customFields,
                                   bool mergeFields) {
    // The event itself is judged before its fields, so a dropped event carries all its fields in
    // one record and produces no separate custom_field records.
    if (!Initialized())
        return Drop("design", eventName, customFields, "the SDK is not initialised");
    if (auto r = CheckDesignEventId(eventName)) return Drop("design", eventName, customFields, *r);
    if (Injected(eventName)) return Drop("design", eventName, customFields, "injected failure");
    LogParams kept = CleanFields(eventName, customFields);
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    // Written only when true, so its absence in the record means false.
    if (mergeFields) extra["mergeFields"] = true;
    EventLog::Accepted(kBackend, "design", eventName, std::move(kept), std::move(extra));
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status,
                                        const std::string& progression01) {
    // A status outside the known values is named "Undefined", which gives the record of the
    // refusal below a readable id such as "Undefined:level1".
    const std::string statusName(ProgressionStatusName(status));
    const std::string id = statusName + ":" + progression01;
    LogParams params{{"status", statusName}, {"progression01", progression01}};
    if (!Initialized())
        return Drop("progression", id, std::move(params), "the SDK is not initialised");
    // Undefined is a valid enumerator but not a valid event, so the three accepted values are
    // listed explicitly.
    if (status != GAProgressionStatus::Start && status != GAProgressionStatus::Complete &&
        status != GAProgressionStatus::Fail)
        return Drop("progression", id, std::move(params),
                    "progression status must be Start, Complete or Fail");
    if (auto r = CheckProgressionPart(progression01))
        return Drop("progression", id, std::move(params), "progression01 " + *r);
    if (Injected(id)) return Drop("progression", id, std::move(params), "injected failure");
    EventLog::Accepted(kBackend, "progression", id, std::move(params));
}

}  // namespace sdk::gameanalytics
