/*
 * Implements small helpers for the ads and analytics layers without holding state of its own:
 * persistent flags live in PlayerPrefs, while the ads settings and the ads-removed setter are
 * reached through AdsManagerLink, where either may be unset. Logging therefore falls silent
 * without settings, and the ads-removed flag is stored even when no setter is linked.
 */
#include "monetization/events/Qv_Extensions.h"

#include <cctype>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Toast.h"
#include "monetization/events/AdsManagerLink.h"

namespace Monetization {

bool Qv_Extensions::InternetAvailable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool Qv_Extensions::ShowAppOpenAfterwards() {
    // The presence of the key is the flag and its value isn't read. The first call both answers
    // false and writes the key, so merely asking has a side effect.
    if (engine::PlayerPrefs::HasKey("ShowAppOpenAfterwards")) return true;
    engine::PlayerPrefs::SetInt("ShowAppOpenAfterwards", 1);
    return false;
}

bool Qv_Extensions::AdsRemoved() {
    return engine::PlayerPrefs::GetInt("AdsRemoved", 0) == 1;
}

void Qv_Extensions::SetAdsRemoved(bool removed) {
    // The running ads code is told only if a setter is linked; the preference is written
    // regardless, so AdsRemoved() sees the change either way.
    if (AdsManagerLink::setAdsRemoved) AdsManagerLink::setAdsRemoved(removed);
    engine::PlayerPrefs::SetInt("AdsRemoved", removed ? 1 : 0);
}

std::string Qv_Extensions::GetAdmobTestID(AdType type) {
    switch (type) {
        case AdType::Banner:
        case AdType::Mrec:
            return "ca-app-pub-3940256099942544/6300978111";
        case AdType::Interstitial:
            return "ca-app-pub-3940256099942544/1033173712";
        case AdType::Rewarded:
            return "ca-app-pub-3940256099942544/5224354917";
        case AdType::AppOpen:
            return "ca-app-pub-3940256099942544/3419835294";
        case AdType::NativeAd:
            return "ca-app-pub-3940256099942544/2247696110";
    }
    return {};
}

void Qv_Extensions::LogDebug(std::string_view text) {
    const AdsManagement::AdsSetting* s = AdsManagerLink::settings;
    if (!s || !s->debugLogs) return;
    engine::Debug::Log(text);
    if (s->showDebugOnToast) ShowAndroidToast(std::string(text));
}

void Qv_Extensions::LogError(std::string_view text) {
    const AdsManagement::AdsSetting* s = AdsManagerLink::settings;
    if (!s || !s->debugLogs) return;
    engine::Debug::LogError(text);
}

void Qv_Extensions::ShowAndroidToast(const std::string& message, bool /*logOnDebug*/) {
    // Android posts the toast to its UI thread; the engine's toasts live on the main thread.
    engine::Toast::Show(message, engine::Toast::kShortDuration);
}

// Dividing by 102.4 converts MB to tenths of a GB: 1900 / 102.4 is about 18.55, which rounds up to
// 19 and returns 1.9.
float Qv_Extensions::RamSize() {
    // In 32-bit floats, as the memory gate's thresholds were chosen with.
    const float tenths =
        std::ceil(static_cast<float>(engine::SystemInfo::systemMemorySize()) / 102.4f);
    return tenths / 10.f;
}

std::string Qv_Extensions::FirstLetterSmall(std::string_view input) {
    std::string s(input);
    // The unsigned char cast matters: passing tolower a negative char value is undefined
    // behaviour.
    if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

std::string Qv_Extensions::FirstLetterCapital(std::string_view input) {
    std::string s(input);
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

std::string Qv_Extensions::DictionaryToString(const EventsTracking::EventParams& dictionary) {
    std::string s = "{";
    for (const auto& [key, value] : dictionary)
        s += key + " : " + EventsTracking::ValueText(value) + ", ";
    while (s.size() > 1 && (s.back() == ',' || s.back() == ' ')) s.pop_back();
    return s + "}";
}

}  // namespace Monetization
