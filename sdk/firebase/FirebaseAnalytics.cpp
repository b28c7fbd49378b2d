/*
 * Simulates Firebase Analytics by putting each event, user property and collection switch through
 * the service's rules and recording the outcome in EventLog. A call passes the gates in order:
 * dependency check, collection switch, name and value rules, injected failures, then the cap on
 * distinct names. The first gate that fails sends it to Refuse, which also prints a warning. What
 * has been logged and set so far is shared state behind one mutex, which is not held while
 * anything is logged.
 */
#include "sdk/firebase/FirebaseAnalytics.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "sdk/common/EventLog.h"
#include "sdk/common/SimConfig.h"
#include "sdk/firebase/AnalyticsRules.h"
#include "sdk/firebase/FirebaseApp.h"

namespace sdk::firebase {
namespace {

constexpr const char* kBackend = "firebase";
constexpr const char* kNotReady =
    "Firebase is not initialised: no dependency check has reported Available";

// The mutex guards all the other members. It is not recursive, so CollectionEnabled() and
// UserProperties() must not be called while it is held.
struct AnalyticsState {
    std::mutex mutex;
    bool collectionEnabled = true;
    std::map<std::string, std::string> userProperties;
    // The distinct names this app instance has logged: the service caps both.
    std::set<std::string, std::less<>> eventNames;
};

AnalyticsState& S() {
    static AnalyticsState s;
    return s;
}

engine::StaticReset::Entry g_reset{"sdk::firebase::FirebaseAnalytics", [] {
                                       // Clearing the names also gives back the room under both
                                       // caps, so a reset acts as a fresh app instance.
                                       std::lock_guard lock(S().mutex);
                                       S().collectionEnabled = true;
                                       S().userProperties.clear();
                                       S().eventNames.clear();
                                   }};

LogParam ToLog(const Parameter& p) {
    LogParam out{p.name(), {}};
    // The visit copies whichever type the parameter holds into the log value, so numbers are not
    // turned into text.
    std::visit([&out](const auto& v) { out.value = v; }, p.value());
    return out;
}

LogParams ToLog(const std::vector<Parameter>& params) {
    LogParams out;
    out.reserve(params.size());
    for (const auto& p : params) out.push_back(ToLog(p));
    return out;
}

// A refusal has a code only when a service rule was broken; not being ready, disabled collection
// and injected failures have none. A reserved event name adds "(error 13)" to the warning.
void Refuse(std::string_view ofKind, const std::string& name, LogParams params,
            const std::string& reason, std::optional<AnalyticsError> code = std::nullopt) {
    std::string line = "Firebase: " + std::string(ofKind) + " \"" + name + "\" refused: " + reason;
    if (code) line += " (error " + std::to_string(static_cast<int>(*code)) + ")";
    engine::Debug::LogWarning(line);
    EventLog::Rejected(kBackend, ofKind, name, std::move(params), reason,
                       code ? std::optional<int>(static_cast<int>(*code)) : std::nullopt);
}

bool Injected(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void FirebaseAnalytics::LogEvent(const std::string& name) {
    LogEvent(name, {});
}

void FirebaseAnalytics::LogEvent(const std::string& name,
                                 const std::vector<Parameter>& parameters) {
    if (!FirebaseApp::DependenciesAvailable())
        return Refuse("event", name, ToLog(parameters), kNotReady);
    if (!CollectionEnabled())
        return Refuse("event", name, ToLog(parameters), "analytics collection is disabled");
    if (auto v = AnalyticsRules::CheckEventName(name))
        return Refuse("event", name, ToLog(parameters), v->reason, v->code);
    if (Injected(SimConfig::Current().firebase.failEvents, name))
        return Refuse("event", name, ToLog(parameters), "injected failure");
    bool full = false;
    {
        std::lock_guard lock(S().mutex);
        auto& names = S().eventNames;
        // Only a new name can hit the cap: with 500 names stored, a known one still passes and the
        // 501st is refused. Testing and inserting under one lock keeps two threads from both
        // taking the last place. Names refused by the earlier checks never use one up.
        full = !names.contains(name) && names.size() >= AnalyticsRules::kMaxDistinctEventNames;
        if (!full) names.insert(name);
    }
    if (full)
        return Refuse("event", name, ToLog(parameters),
                      "this app instance has logged " +
                          std::to_string(AnalyticsRules::kMaxDistinctEventNames) +
                          " distinct event names already",
                      AnalyticsError::TooManyEventNames);

    LogParams kept;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Parameter& p = parameters[i];
        // The limit counts kept parameters, so a refused one takes no place. Of 30 valid
        // parameters the first 25 are kept and 5 dropped; if one of the first is invalid, 26 are
        // looked at and 4 dropped. The dropped rest is reported together, without checking its
        // names.
        if (kept.size() == AnalyticsRules::kMaxParameters) {
            LogParams dropped;
            for (size_t j = i; j < parameters.size(); ++j) dropped.push_back(ToLog(parameters[j]));
            Refuse("parameter", name, std::move(dropped),
                   std::to_string(parameters.size() - i) + " parameters beyond the limit of " +
                       std::to_string(AnalyticsRules::kMaxParameters) + " dropped",
                   AnalyticsError::TooManyParameters);
            break;
        }
        std::optional<AnalyticsViolation> v = AnalyticsRules::CheckParameterName(p.name());
        // Only string values have a length limit, and a bad name is reported before the value is
        // looked at.
        if (!v)
            if (const auto* s = std::get_if<std::string>(&p.value()))
                v = AnalyticsRules::CheckStringValue(*s);
        if (v) {
            // The log entry carries the event's name, with the parameter itself as its only
            // content. The loop goes on, so the event survives the loss.
            Refuse("parameter", name, {ToLog(p)}, v->reason, v->code);
            continue;
        }
        kept.push_back(ToLog(p));
    }
    // The event is accepted even when no parameter is left.
    EventLog::Accepted(kBackend, "event", name, std::move(kept));
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& property) {
    LogParams params{{"value", property}};
    if (!FirebaseApp::DependenciesAvailable())
        return Refuse("user_property", name, std::move(params), kNotReady);
    if (!CollectionEnabled())
        return Refuse("user_property", name, std::move(params), "analytics collection is disabled");
    std::optional<AnalyticsViolation> v = AnalyticsRules::CheckUserPropertyName(name);
    if (!v) v = AnalyticsRules::CheckUserPropertyValue(property);
    if (v) return Refuse("user_property", name, std::move(params), v->reason, v->code);
    if (SimConfig::Current().firebase.failUserProperties)
        return Refuse("user_property", name, std::move(params), "injected failure");
    bool full = false;
    {
        std::lock_guard lock(S().mutex);
        auto& props = S().userProperties;
        // Setting a known property again overwrites its value and is allowed at the cap; only a
        // 26th distinct name is refused.
        full = !props.contains(name) && props.size() >= AnalyticsRules::kMaxDistinctUserProperties;
        if (!full) props[name] = property;
    }
    if (full)
        return Refuse("user_property", name, std::move(params),
                      "this app instance has set " +
                          std::to_string(AnalyticsRules::kMaxDistinctUserProperties) +
                          " distinct user properties already",
                      AnalyticsError::TooManyUserProperties);
    EventLog::Accepted(kBackend, "user_property", name, std::move(params));
}

// Works before the dependency check has passed, and switching off keeps the stored names and
// properties.
void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    {
        std::lock_guard lock(S().mutex);
        S().collectionEnabled = enabled;
    }
    EventLog::Accepted(kBackend, "collection", enabled ? "enabled" : "disabled");
}

bool FirebaseAnalytics::CollectionEnabled() {
    std::lock_guard lock(S().mutex);
    return S().collectionEnabled;
}

std::map<std::string, std::string> FirebaseAnalytics::UserProperties() {
    // Returns a copy made under the lock, so the caller can read it while other threads set
    // properties.
    std::lock_guard lock(S().mutex);
    return S().userProperties;
}

}  // namespace sdk::firebase
