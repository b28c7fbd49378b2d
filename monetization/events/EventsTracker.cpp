// Lifecycle, counters, start-up routine, routing, user properties and diagnostics of the
// tracker; the named builders are in EventsTrackerCatalogue.cpp.
#include "monetization/events/EventsTracker.h"

#include <ctime>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "monetization/events/AdsManagerLink.h"
#include "monetization/events/BackendNames.h"
#include "monetization/events/FirebaseManager.h"
#include "monetization/events/Qv_Extensions.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/gameanalytics/GameAnalytics.h"
#include "sdk/solarengine/SolarEngine.h"

namespace Monetization::EventsTracking {
namespace {

using AdsManagement::FirebaseManager;
using sdk::gameanalytics::GameAnalytics;

// Registers a reset action during static initialisation. It clears only the pointer; the tracker
// object itself is not destroyed here.
engine::StaticReset::Entry g_reset{"EventsTracker", [] { EventsTracker::Instance = nullptr; }};

// Custom fields as GameAnalytics takes them: safe keys, numbers or strings (a boolean as its
// text), strings cut to the SDK's limit.
sdk::LogParams ToDesignFields(const EventParams& parameters) {
    // One field comes out for each parameter, in the same order, including parameters whose value
    // is missing.
    sdk::LogParams fields;
    fields.reserve(parameters.size());
    for (const auto& [key, value] : parameters) {
        sdk::LogValue v;
        // The branches test the exact type held. 32-bit integers and floats are widened to the
        // 64-bit forms, while int64_t, double and the missing value fall through to the last
        // branch unchanged.
        std::visit(
            [&v](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, int32_t>)
                    v = static_cast<int64_t>(x);
                else if constexpr (std::is_same_v<T, float>)
                    v = static_cast<double>(x);
                else if constexpr (std::is_same_v<T, std::string>)
                    v = SafeValue(ValueKind::GameAnalyticsField, x);
                else if constexpr (std::is_same_v<T, bool>)
                    v = std::string(x ? "True" : "False");
                else
                    v = x;
            },
            value);
        fields.push_back({SafeName(NameKind::GameAnalyticsField, key), std::move(v)});
    }
    return fields;
}

// Today at midnight, as the device's date-and-time text (invariant culture form). A headless
// run's clock is simulated, and so is its calendar: it starts on the same day every time (the
// day the determinism test's hashes were taken), so a seed gives the same event log whatever
// the date.
std::string TodayText() {
    // Zeroed first, because the headless branch sets only the three date fields.
    std::tm local{};
    const engine::Engine* engine = engine::Engine::Current();
    if (engine && engine->config().headless) {
        // tm_year counts from 1900 and tm_mon from 0, so month 11 is December and the text is
        // "12/24/2026 00:00:00".
        local.tm_year = 2026 - 1900;
        local.tm_mon = 11;
        local.tm_mday = 24;
    } else {
        // The device's local calendar day. This branch also runs when there is no current engine.
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &local);
    }
    char buf[32];
    // Midnight is literal text in the format, so the hour in the struct does not matter. The
    // result is 19 characters plus the terminator, which fits the buffer. A zero-padded month and
    // day keep that length constant.
    std::strftime(buf, sizeof buf, "%m/%d/%Y 00:00:00", &local);
    return buf;
}

}  // namespace

// ---- configuration -----------------------------------------------------------------------

void EventsTracker::SetSettings(SDKType eventsSdkType, bool showLogsOnEditor_,
                                bool showLogsOnDevice_, bool showLogsOnAndroidToast_) {
    // The log flags are read again for every line, so a change applies from the next message.
    sdkType = eventsSdkType;
    showLogsOnEditor = showLogsOnEditor_;
    showLogsOnDevice = showLogsOnDevice_;
    showLogsOnAndroidToast = showLogsOnAndroidToast_;
}

// Only the names of the preference keys change; no stored value is moved. UserCash and UserLevel
// read under the new key on their next call, while the session, play-time and transaction counters
// keep their fixed keys.
void EventsTracker::SetPrefs(const std::string& userCashPref_,
                             const std::string& soundSettingsPref_,
                             const std::string& musicSettingPref_,
                             const std::string& hapticSettingPref_,
                             const std::string& userLevPref_) {
    userCashPref = userCashPref_;
    soundSettingsPref = soundSettingsPref_;
    musicSettingPref = musicSettingPref_;
    hapticSettingPref = hapticSettingPref_;
    userLevPref = userLevPref_;
}

std::string EventsTracker::InstallSource() const {
    // Read from the preferences on each call, so a source stored later in the run is picked up.
    return engine::PlayerPrefs::GetString("InstallSource", "undefined");
}
int EventsTracker::UserCash() const {
    return engine::PlayerPrefs::GetInt(userCashPref, 0);
}
int EventsTracker::UserLevel() const {
    return engine::PlayerPrefs::GetInt(userLevPref, 0);
}

// The private counters come as overloaded pairs: without an argument the stored value is read,
// with one it is written. ReadPrefs and SavePrefs are the callers, and between them the live
// values are in the fields.
int EventsTracker::SessionCountPrefs() const {
    return engine::PlayerPrefs::GetInt("SessionCount", 0);
}
void EventsTracker::SessionCountPrefs(int v) {
    engine::PlayerPrefs::SetInt("SessionCount", v);
}
int EventsTracker::TotalPlayTimePrefs() const {
    return engine::PlayerPrefs::GetInt("TotalPlayTime", 0);
}
void EventsTracker::TotalPlayTimePrefs(int v) {
    engine::PlayerPrefs::SetInt("TotalPlayTime", v);
}
int EventsTracker::UserTransactionCountPrefs() const {
    return engine::PlayerPrefs::GetInt("UserTransactionCountSoFar", 0);
}
void EventsTracker::UserTransactionCountPrefs(int v) {
    engine::PlayerPrefs::SetInt("UserTransactionCountSoFar", v);
}

int EventsTracker::adCountOfType(AdType type) const {
    // A negative index means the value has no slot. It must be caught before the cast to size_t,
    // which would turn it into a huge index.
    const int i = Qv_Extensions::EnumIndex(type);
    return i < 0 ? 0 : _adCountsPerType[static_cast<size_t>(i)];
}

int EventsTracker::purchasableOfferShownCount(PurchasableGameItemType type) const {
    // The same guard as in adCountOfType: a type without a slot reports 0.
    const int i = Qv_Extensions::EnumIndex(type);
    return i < 0 ? 0 : _purchasableOfferShownCounts[static_cast<size_t>(i)];
}

// ---- lifecycle -----------------------------------------------------------------------------

void EventsTracker::Awake() {
    // A second tracker marks itself before asking for its destruction. Start, Update,
    // OnApplicationPause and OnDestroy test the flag, so it cannot start the SDKs again, count
    // time or overwrite the saved counters.
    if (Instance && Instance != this) {
        _duplicate = true;
        engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    // Detached first, so that the tracker does not hang under a parent that a scene change could
    // remove.
    transform()->SetParent(nullptr);
    engine::Object::DontDestroyOnLoad(gameObject());
    ReadPrefs();
    // Ad and offer counts cover this run only; they are not among the values SavePrefs stores.
    _adCountsPerType.fill(0);
    _purchasableOfferShownCounts.fill(0);
    *_sceneLoadedAt = engine::Time::timeAsDouble();
    // The capture copies the shared pointer and not this, so the listener stays valid after the
    // tracker is gone. The stamp taken just above covers the scene that is already loaded, for
    // which this listener may come too late.
    engine::SceneManager::AddSceneLoadedListener(
        [at = _sceneLoadedAt](engine::Scene&) { *at = engine::Time::timeAsDouble(); });
}

float EventsTracker::TimeSinceLevelLoad() const {
    // Subtracted as doubles and narrowed afterwards, which keeps small differences exact late in a
    // long run. With a load at 12.0 and the clock at 13.5 the result is 1.5, still inside the 2 s
    // wait of the settings event.
    return static_cast<float>(engine::Time::timeAsDouble() - *_sceneLoadedAt);
}

void EventsTracker::ReadPrefs() {
    _sessionPlayTime = 0;
    // This run is counted in memory at once: a stored 4 becomes 5. The stored number stays 4 until
    // SavePrefs runs.
    _sessionCount = SessionCountPrefs() + 1;
    _totalPlayTime = TotalPlayTimePrefs();
    _userTransactionCountSoFar = UserTransactionCountPrefs();
}

// Writes totals and not increments, so saving at every pause and again on destruction counts
// nothing twice.
void EventsTracker::SavePrefs() {
    SessionCountPrefs(_sessionCount);
    TotalPlayTimePrefs(_totalPlayTime);
    UserTransactionCountPrefs(_userTransactionCountSoFar);
}

void EventsTracker::Start() {
    if (_duplicate) return;
    // Must come before the routine, which polls GameAnalytics::Initialized and would otherwise
    // wait for something nobody started.
    GameAnalytics::Initialize();
    StartCoroutine(AdsInitializationRoutine());
    // Only the pre-initialisation happens here. The full start is InitSolarEngine, called from
    // outside, and the routine above waits for it when SolarEngine is in use.
    PreInitSolarEngine();
}

void EventsTracker::Update() {
    if (_duplicate) return;
    // The first frame counts a second at once; scaled time, so play time stops at time scale 0.
    if (_oneSecondTimer <= 0.f) {
        // Both counters advance together, but the session one began at 0 in ReadPrefs and the
        // total one at the stored value. They reach the preferences only through SavePrefs.
        ++_sessionPlayTime;
        ++_totalPlayTime;
        _oneSecondTimer = 1.0f;
    } else {
        _oneSecondTimer -= engine::Time::deltaTime();
    }
}

void EventsTracker::OnApplicationPause(bool paused) {
    if (_duplicate) return;
    // Mobile systems may end a paused app without any further callback, so this can be the last
    // chance to save. Resuming does nothing.
    if (paused) SavePrefs();
}

void EventsTracker::OnDestroy() {
    // A duplicate must not save its own counters or clear the pointer to the live tracker. If
    // Instance was already reset, the tracker also leaves without saving.
    if (_duplicate || Instance != this) return;
    SavePrefs();
    Instance = nullptr;
}

// ---- start-up ------------------------------------------------------------------------------

bool EventsTracker::UseSolarEngine() const {
    // Missing settings count as "not used". Callers rely on this null check before they read the
    // app key from the settings.
    return AdsManagerLink::settings && AdsManagerLink::settings->UseSolarEngine;
}

void EventsTracker::PreInitSolarEngine() {
    if (UseSolarEngine())
        sdk::solarengine::Analytics::preInitSeSdk(AdsManagerLink::settings->SolorEnginAppKey);
    else
        SolarEngineInitialized = false;
}

// Setting the flag at the end releases the last wait in AdsInitializationRoutine. The flag records
// that initSeSdk was called; no result is examined.
void EventsTracker::InitSolarEngine() {
    if (!UseSolarEngine()) {
        SolarEngineInitialized = false;
        return;
    }
    sdk::solarengine::SEConfig config;
    config.isDebugModel = true;
    config.logEnabled = true;
    config.isGDPRArea = false;
    config.adPersonalizationEnabled = true;
    config.adUserDataEnabled = true;
    config.disableRecordLog = false;
    config.isEnable2GReporting = false;
    sdk::solarengine::Analytics::initSeSdk(AdsManagerLink::settings->SolorEnginAppKey, config);
    SolarEngineInitialized = true;
}

// Passes four gates in order: network, Firebase, GameAnalytics and, if used, SolarEngine. No gate
// has a time limit, so the user properties are held back for as long as one stays closed. The
// waits use real time and go on even at time scale 0.
engine::Coroutine EventsTracker::AdsInitializationRoutine() {
    while (!Qv_Extensions::InternetAvailable()) {
        DebugLog("No Internet Re-Running Initialization");
        co_await engine::WaitForSecondsRealtime(1.0f);
    }
    // The routine only watches this flag; Firebase is started elsewhere.
    while (!FirebaseManager::hasInitialized) {
        DebugLog("Firebase not Initialized, waiting for Initialization");
        co_await engine::WaitForSecondsRealtime(0.5f);
    }
    while (!GameAnalytics::Initialized()) {
        DebugLog("GameAnalytics not Initialized, waiting for Initialization");
        co_await engine::WaitForSecondsRealtime(0.5f);
    }
    // The setting is read again on each turn, so switching SolarEngine off also ends the wait.
    while (UseSolarEngine() && !SolarEngineInitialized) {
        DebugLog("SolarEngine not Initialized, waiting for Initialization");
        co_await engine::WaitForSecondsRealtime(1.0f);
    }
    // Placed after the gates because SetUserProperty, unlike TrackEvent, does not test whether a
    // back-end is ready.
    TrackFirstLaunchEvents();
    TrackGameStartEvents();
    DebugLog("Events SDKs Initialized");
    // Set last, so a reader that sees true knows both groups of properties have been handed over.
    _startupComplete = true;
}

void EventsTracker::TrackFirstLaunchEvents() {
    // The key marks that the install date was sent. Its spelling must stay as it is: under a new
    // key, existing players would report a fresh install date.
    if (engine::PlayerPrefs::HasKey("FirstTime_ZK_EventsTrackerRun")) return;
    // Written before sending, so a repeated call cannot send the date twice.
    engine::PlayerPrefs::SetInt("FirstTime_ZK_EventsTrackerRun", 1);
    SetUserProperty("InstallDate", TodayText());
}

void EventsTracker::TrackGameStartEvents() {
    SetUserProperty("Network", InstallSource());
    // The count already includes this run. A fifth session goes to Firebase as "5" and to
    // GameAnalytics as the event "Sessions_5".
    SetUserProperty("Sessions", _sessionCount);
}

// ---- routing -------------------------------------------------------------------------------

// Each back-end gets the name in the form it accepts (BackendNames.h); the log line names what
// it was sent.
void EventsTracker::TrackEvent(const std::string& eventName) {
    // The two back-ends are handled independently: one that is switched off or not ready does not
    // hold up the other. An event for a back-end that is not ready is logged as an error and not
    // queued.
    if (LogOnGameAnalytics) {
        if (!GameAnalytics::Initialized()) {
            DebugLogError("LogEvent: Byte Brew Not Initialized");
        } else {
            const std::string name = SafeName(NameKind::GameAnalyticsEvent, eventName);
            GameAnalytics::NewDesignEvent(name);
            DebugLogEvent(SDKType::GameAnalytics, name);
        }
    }
    if (LogOnGoogleAnalytics) {
        if (!FirebaseManager::hasInitialized) {
            DebugLogError("LogEvent: Firebase Not Initialized");
        } else {
            const std::string name = SafeName(NameKind::FirebaseEvent, eventName);
            sdk::firebase::FirebaseAnalytics::LogEvent(name);
            DebugLogEvent(SDKType::GoogleAnalytics, name);
        }
    }
}

// Follows the same routing as the overload without parameters, but each back-end gets its own
// conversion of the dictionary.
void EventsTracker::TrackEvent(const std::string& eventName, const EventParams& parameters) {
    if (LogOnGameAnalytics) {
        if (!GameAnalytics::Initialized()) {
            DebugLogError("LogEvent: Byte Brew Not Initialized");
        } else {
            const std::string name = SafeName(NameKind::GameAnalyticsEvent, eventName);
            GameAnalytics::NewDesignEvent(name, ToDesignFields(parameters), false);
            // The log shows the parameters as the caller gave them, before keys are adapted and
            // strings are cut; only the event name is in its sent form.
            DebugLogEvent(SDKType::GameAnalytics, name, parameters);
        }
    }
    if (LogOnGoogleAnalytics) {
        if (!FirebaseManager::hasInitialized) {
            DebugLogError("LogEvent: Firebase Not Initialized");
        } else {
            const std::string name = SafeName(NameKind::FirebaseEvent, eventName);
            sdk::firebase::FirebaseAnalytics::LogEvent(name,
                                                       ConvertToFirebaseParameters(parameters));
            DebugLogEvent(SDKType::GoogleAnalytics, name, parameters);
        }
    }
}

void EventsTracker::SetUserProperty(const std::string& key, const ParamValue& value) {
    // One text serves both back-ends, so they report the same value apart from the limits applied
    // below.
    const std::string text = ValueText(value);
    if (LogOnGameAnalytics) {
        // GameAnalytics has no user properties; they go as design events.
        GameAnalytics::NewDesignEvent(SafeName(NameKind::GameAnalyticsEvent, key + "_" + text));
        // Logs the original key and value. For an install date the event sent is
        // "InstallDate_12_24_2026 00_00_00", since '/' and ':' are replaced.
        DebugLogUserProperty(SDKType::GameAnalytics, key, value);
    }
    if (LogOnGoogleAnalytics) {
        sdk::firebase::FirebaseAnalytics::SetUserProperty(
            SafeName(NameKind::FirebaseUserProperty, key),
            SafeValue(ValueKind::FirebaseUserProperty, text));
        DebugLogUserProperty(SDKType::GoogleAnalytics, key, value);
    }
}

// Keeps the order and the number of the parameters. int32_t and float are widened, double stays as
// it is and strings are cut to the limit. The remaining types go as text: true becomes "True", an
// int64_t its decimal digits and a missing value an empty string. Those texts are at most 20
// characters, so they need no cutting.
std::vector<sdk::firebase::Parameter> EventsTracker::ConvertToFirebaseParameters(
    const EventParams& parameters) {
    std::vector<sdk::firebase::Parameter> out;
    out.reserve(parameters.size());
    for (const auto& [key, value] : parameters) {
        const std::string name = SafeName(NameKind::FirebaseParameter, key);
        if (const auto* i = std::get_if<int32_t>(&value))
            out.emplace_back(name, static_cast<int64_t>(*i));
        else if (const auto* f = std::get_if<float>(&value))
            out.emplace_back(name, static_cast<double>(*f));
        else if (const auto* d = std::get_if<double>(&value))
            out.emplace_back(name, *d);
        else if (const auto* s = std::get_if<std::string>(&value))
            out.emplace_back(name, SafeValue(ValueKind::FirebaseParameter, *s));
        else
            out.emplace_back(name, ValueText(value));
    }
    return out;
}

// ---- diagnostics ---------------------------------------------------------------------------

void EventsTracker::WriteInfo(const std::string& line) {
    // The device flag guards the toast as well: with it off, showLogsOnAndroidToast has no effect.
    if (!showLogsOnDevice) return;
    engine::Debug::Log(line);
    if (showLogsOnAndroidToast) Qv_Extensions::ShowAndroidToast(line, true);
}

// The editor and device flags are independent. With both on, the message is written twice, once in
// colour tags and once plain.
void EventsTracker::DebugLog(const std::string& message) {
    const std::string line = "EventsTracker: Log: " + message;
    if (showLogsOnEditor) engine::Debug::Log("<color=#00FFF8>" + line + "</color>");
    WriteInfo(line);
}

void EventsTracker::DebugLogError(const std::string& error) {
    // Errors depend on the device flag alone; the editor flag is not consulted. They go out at
    // error level and therefore do not use WriteInfo.
    if (!showLogsOnDevice) return;
    const std::string line = "Event Tracker: Error: " + error;
    engine::Debug::LogError(line);
    if (showLogsOnAndroidToast) Qv_Extensions::ShowAndroidToast(line, true);
}

void EventsTracker::DebugLogEvent(SDKType sdk, const std::string& key) {
    // The enum's name is turned into a std::string first so that it can be joined with +.
    WriteInfo("EventsTracker: EventLogged(" + std::string(EnumName(sdk)) + "):" + key);
}

void EventsTracker::DebugLogEvent(SDKType sdk, const std::string& key,
                                  const EventParams& parameters) {
    // The line is put together before WriteInfo tests the flag, so the dictionary is turned into
    // text even when logging is off.
    WriteInfo("EventsTracker: EventLogged(" + std::string(EnumName(sdk)) + "):" + key +
              " with properties: " + Qv_Extensions::DictionaryToString(parameters));
}

void EventsTracker::DebugLogUserProperty(SDKType sdk, const std::string& key,
                                         const ParamValue& value) {
    // Shows the whole text of the value, also where Firebase received it cut to 36 characters.
    WriteInfo("EventsTracker: SettingUserProperty(" + std::string(EnumName(sdk)) + "): " + key +
              ", " + ValueText(value));
}

}  // namespace Monetization::EventsTracking
