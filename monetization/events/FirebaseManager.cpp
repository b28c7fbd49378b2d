/*
 * Starts Firebase asynchronously and records the start. InitFirebase only launches the dependency
 * check; its main-thread continuation creates the app, raises hasInitialized, enables collection
 * and then calls FireBaseLoaded, which sends the start event and advances the stored count. Code
 * that logs to Firebase has to test hasInitialized, as it stays false while the first check runs
 * or when it fails.
 */
#include "monetization/events/FirebaseManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "monetization/events/BackendNames.h"
#include "monetization/events/Qv_Extensions.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/firebase/FirebaseApp.h"

namespace Monetization::AdsManagement {
namespace {
// The flag is static, so it has to be cleared explicitly for a fresh start to begin as not ready.
engine::StaticReset::Entry g_reset{"FirebaseManager",
                                   [] { FirebaseManager::hasInitialized = false; }};
}

int FirebaseManager::IntilaizerCount() {
    return engine::PlayerPrefs::GetInt("FBCount", 1);
}

void FirebaseManager::Initialize() {
    InitFirebase();
}

void FirebaseManager::InitFirebase() {
    using sdk::firebase::DependencyStatus;
    sdk::firebase::FirebaseApp::CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        [](const sdk::firebase::DependencyTask& task) {
            const DependencyStatus status = task.Result();
            if (status == DependencyStatus::Available) {
                sdk::firebase::FirebaseApp::DefaultInstance();
                hasInitialized = true;
                engine::Debug::Log("Enabling_Firebase_Analytics");
                sdk::firebase::FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
                FireBaseLoaded();
            } else {
                // On this path hasInitialized and the count stay as they were, and nothing here
                // retries.
                engine::Debug::LogError("Could not resolve all Firebase dependencies: " +
                                        std::string(sdk::firebase::DependencyStatusName(status)));
            }
        });
}

void FirebaseManager::FireBaseLoaded() {
    // Read before the increment: the first start sends number 1 and stores 2.
    const int count = IntilaizerCount();
    const std::string text =
        "Enabling_Firebase_" + std::to_string(count) + "_" + engine::SystemInfo::deviceName();
    // Device names hold '-', '.', spaces and more than the event name's 40 characters: Firebase
    // gets the safe form, the log line the exact text.
    sdk::firebase::FirebaseAnalytics::LogEvent(
        EventsTracking::SafeName(EventsTracking::NameKind::FirebaseEvent, text));
    Qv_Extensions::LogDebug(text);
    engine::PlayerPrefs::SetInt("FBCount", count + 1);
}

}  // namespace Monetization::AdsManagement
