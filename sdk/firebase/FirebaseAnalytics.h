#pragma once
// Stand-in for Firebase Analytics. Calls made before a dependency check has reported
// Available are refused, as the real SDK cannot serve them; nothing throws. Every accepted
// event and user property, and every refusal with its reason (and the service's error code
// when it has one), goes to the event log (backend "firebase") and refusals also to the
// engine log as warnings starting "Firebase: ".
#include <map>
#include <string>
#include <vector>

#include "sdk/firebase/Parameter.h"

namespace sdk::firebase {

class FirebaseAnalytics {
public:
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    static void SetUserProperty(const std::string& name, const std::string& property);
    // On by default; while off, events and user properties are not collected.
    static void SetAnalyticsCollectionEnabled(bool enabled);

    // What the service holds now (tests and tools).
    static bool CollectionEnabled();
    static std::map<std::string, std::string> UserProperties();
};

}  // namespace sdk::firebase
