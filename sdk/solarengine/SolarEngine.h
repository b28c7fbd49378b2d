#pragma once
// Stand-in for the SolarEngine SDK: pre-start, start with its configuration record, and ad
// impression records. Out-of-order calls and incomplete records are refused with a warning
// line ("SolarEngine: ...") and a "rejected" record; accepted calls go to the event log
// (backend "solarengine", kinds "pre_init", "init", "impression").
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace sdk::solarengine {

struct SEConfig {
    bool isDebugModel = false;
    bool logEnabled = false;
    bool isGDPRArea = false;
    bool adPersonalizationEnabled = true;
    bool adUserDataEnabled = true;
    bool disableRecordLog = false;
    bool isEnable2GReporting = false;
    std::function<void(int code, const std::string& attribution)> attributionCallback;
};

// An ad impression ("IAI"); unset optional fields are left out of the report.
struct AppImpressionAttributes {
    std::string ad_platform;
    std::string mediation_platform;
    std::optional<std::string> ad_appid;
    std::string ad_id;
    int32_t ad_type = 0;  // SEAdType value, 0 to 10
    double ad_ecpm = 0;
    std::string currency_type;
    bool is_rendered = false;
    std::optional<std::map<std::string, std::string>> customProperties;
    std::optional<std::string> checkId;
};

class Analytics {
public:
    static void preInitSeSdk(const std::string& appKey);
    // Needs a pre-start with the same key. Impressions are accepted after data/sdk_sim.json
    // "solarengine".startSeconds; failStart refuses the start.
    static void initSeSdk(const std::string& appKey, const SEConfig& config);
    static void trackIAI(const AppImpressionAttributes& attributes);

    static bool IsPreInitialized();
    static bool IsInitialized();
};

}  // namespace sdk::solarengine
