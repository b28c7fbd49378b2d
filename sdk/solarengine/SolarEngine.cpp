/*
 * Checks the pre-start, start and impression calls of a simulated analytics SDK and records each
 * as accepted or refused. The state under one mutex goes from pre-initialised to started to ready,
 * and only the static reset takes it back. preInitSeSdk stores the key, initSeSdk compares its own
 * key with it, and trackIAI is refused until ready is set, at once or after the configured delay.
 * A refusal leaves the state as it was.
 */
#include "sdk/solarengine/SolarEngine.h"

#include <cmath>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "sdk/common/EventLog.h"
#include "sdk/common/MainThreadDelay.h"
#include "sdk/common/SimConfig.h"

namespace sdk::solarengine {
namespace {

constexpr const char* kBackend = "solarengine";

struct SeState {
    std::mutex mutex;
    std::string preInitKey;
    bool preInitialized = false;
    bool started = false;  // initSeSdk accepted
    bool ready = false;    // impressions accepted
};

SeState& S() {
    static SeState s;
    return s;
}

engine::StaticReset::Entry g_reset{"sdk::solarengine::Analytics", [] {
                                       std::lock_guard lock(S().mutex);
                                       S().preInitKey.clear();
                                       S().preInitialized = false;
                                       S().started = false;
                                       S().ready = false;
                                   }};

// Returns void, so the callers can refuse and leave in one statement. It must not lock the state's
// mutex, as initSeSdk calls it with that lock held.
void Refuse(std::string_view ofKind, const std::string& name, LogParams params,
            const std::string& reason) {
    engine::Debug::LogWarning("SolarEngine: " + std::string(ofKind) + " refused: " + reason);
    EventLog::Rejected(kBackend, ofKind, name, std::move(params), reason);
}

// The attribution callback cannot be written to a log, so the record says only whether one was
// set.
LogParams ConfigParams(const SEConfig& c) {
    return {{"isDebugModel", c.isDebugModel},
            {"logEnabled", c.logEnabled},
            {"isGDPRArea", c.isGDPRArea},
            {"adPersonalizationEnabled", c.adPersonalizationEnabled},
            {"adUserDataEnabled", c.adUserDataEnabled},
            {"disableRecordLog", c.disableRecordLog},
            {"isEnable2GReporting", c.isEnable2GReporting},
            {"attributionCallback", static_cast<bool>(c.attributionCallback)}};
}

// Custom properties get a prefix, so that one named "ad_id" appears as "customProperties.ad_id"
// and does not clash with the field.
LogParams ImpressionParams(const AppImpressionAttributes& a) {
    LogParams p;
    p.push_back({"ad_platform", a.ad_platform});
    p.push_back({"mediation_platform", a.mediation_platform});
    if (a.ad_appid) p.push_back({"ad_appid", *a.ad_appid});
    p.push_back({"ad_id", a.ad_id});
    p.push_back({"ad_type", static_cast<int64_t>(a.ad_type)});
    p.push_back({"ad_ecpm", a.ad_ecpm});
    p.push_back({"currency_type", a.currency_type});
    p.push_back({"is_rendered", a.is_rendered});
    if (a.customProperties)
        for (const auto& [k, v] : *a.customProperties) p.push_back({"customProperties." + k, v});
    if (a.checkId) p.push_back({"checkId", *a.checkId});
    return p;
}

}  // namespace

void Analytics::preInitSeSdk(const std::string& appKey) {
    if (appKey.empty()) return Refuse("pre_init", "preInitSeSdk", {}, "the app key is empty");
    {
        std::lock_guard lock(S().mutex);
        // A later call replaces the key: after "A" and then "B", initSeSdk with "A" is refused. An
        // empty key has returned above and leaves the earlier one in place.
        S().preInitKey = appKey;
        S().preInitialized = true;
    }
    // The key identifies the app, it is no secret, but the log only needs to know one was given.
    EventLog::Accepted(kBackend, "pre_init", "preInitSeSdk");
}

void Analytics::initSeSdk(const std::string& appKey, const SEConfig& config) {
    // Built before the checks, so a refused start is recorded with its configuration too.
    LogParams params = ConfigParams(config);
    const auto& sim = SimConfig::Current().solarengine;
    {
        std::lock_guard lock(S().mutex);
        if (!S().preInitialized)
            return Refuse("init", "initSeSdk", std::move(params),
                          "preInitSeSdk was not called first");
        if (appKey != S().preInitKey)
            return Refuse("init", "initSeSdk", std::move(params),
                          "the app key differs from the one given to preInitSeSdk");
        if (S().started)
            return Refuse("init", "initSeSdk", std::move(params), "the SDK is already started");
    }
    // An injected failure leaves started false, so a further call goes through the same checks
    // again and is not refused as already started.
    if (sim.failStart) return Refuse("init", "initSeSdk", std::move(params), "injected failure");
    {
        std::lock_guard lock(S().mutex);
        S().started = true;
    }
    EventLog::Accepted(kBackend, "init", "initSeSdk", std::move(params));
    auto ready = [] {
        std::lock_guard lock(S().mutex);
        // The delayed call can arrive after a static reset. The state is then no longer started,
        // and it must not become ready.
        if (S().started) S().ready = true;
    };
    // With a delay of 0 or less, impressions are accepted as soon as this function returns. The
    // lambda locks the mutex itself, so it has to be called with the lock released.
    if (sim.startSeconds <= 0)
        ready();
    else
        PostAfterRealtime(sim.startSeconds, ready);
}

void Analytics::trackIAI(const AppImpressionAttributes& a) {
    LogParams params = ImpressionParams(a);
    // An empty platform is refused further down, but its record still needs a name.
    const std::string name = a.ad_platform.empty() ? "trackIAI" : a.ad_platform;
    if (!IsInitialized())
        return Refuse("impression", name, std::move(params), "the SDK is not started");
    // The first failing check gives the reason, so an impression with several gaps reports one.
    // Types 0 and 10 pass while -1 and 11 do not. The finite test is needed beside the sign test,
    // as NaN < 0 is false and NaN would pass.
    std::string problem;
    if (a.ad_platform.empty())
        problem = "ad_platform is empty";
    else if (a.mediation_platform.empty())
        problem = "mediation_platform is empty";
    else if (a.ad_id.empty())
        problem = "ad_id is empty";
    else if (a.ad_type < 0 || a.ad_type > 10)
        problem = "ad_type " + std::to_string(a.ad_type) + " is not an ad type";
    else if (!std::isfinite(a.ad_ecpm) || a.ad_ecpm < 0)
        problem = "ad_ecpm must be a finite amount of 0 or more";
    else if (a.currency_type.empty())
        problem = "currency_type is empty";
    if (!problem.empty()) return Refuse("impression", name, std::move(params), problem);
    EventLog::Accepted(kBackend, "impression", name, std::move(params));
}

bool Analytics::IsPreInitialized() {
    std::lock_guard lock(S().mutex);
    return S().preInitialized;
}

// Tells whether impressions are accepted, not whether initSeSdk was: during the start delay it is
// still false.
bool Analytics::IsInitialized() {
    std::lock_guard lock(S().mutex);
    return S().ready;
}

}  // namespace sdk::solarengine
