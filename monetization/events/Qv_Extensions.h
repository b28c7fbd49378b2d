#pragma once
// Small utilities shared by the ads and analytics layers: network check, the ads-removed and
// first-app-open flags, AdMob's public test ad units, build flags, diagnostic logging gated by
// the ads settings, toasts, the memory size, and the text helpers of the event builders.
#include <string>
#include <string_view>

#include "monetization/events/EventParams.h"
#include "monetization/settings/AdsEnums.h"
#include "monetization/settings/EnumTraits.h"

namespace Monetization {

class Qv_Extensions {
public:
    // True unless the platform reports the network as not reachable.
    static bool InternetAvailable();
    // False only the first time it is asked on an install (it then stores
    // "ShowAppOpenAfterwards" = 1); true ever after.
    static bool ShowAppOpenAfterwards();
    // Preference "AdsRemoved" equals 1.
    static bool AdsRemoved();
    // Sets AdsManager.AdsRemoved and stores the flag under "AdsRemoved".
    static void SetAdsRemoved(bool removed);
    // AdMob's public test ad unit of the type; empty for a value that is not a member.
    static std::string GetAdmobTestID(AdType type);

    // Fixed by the build: this is the Android build, not the editor.
    static constexpr bool IOSPlatform = false;
    static constexpr bool AndroidPlatform = true;
    static constexpr bool NotEditor = true;
    static constexpr bool EditorPlatform = false;

    // Info line when the ads settings' debugLogs is on, then a toast when showDebugOnToast is
    // on too. Nothing without a live ads facade.
    static void LogDebug(std::string_view text);
    // Error line when debugLogs is on.
    static void LogError(std::string_view text);
    // A short toast (2 s); `logOnDebug` has no effect.
    static void ShowAndroidToast(const std::string& message, bool logOnDebug = true);

    // Device memory in GB, rounded up to a tenth: 2048 MB gives 2.0, 1900 MB 1.9.
    static float RamSize();

    // First character lower- or upper-cased (ASCII), the rest unchanged; "" stays "".
    static std::string FirstLetterSmall(std::string_view input);
    static std::string FirstLetterCapital(std::string_view input);

    // "{key : value, key : value}" in insertion order; trailing commas and spaces are trimmed
    // before the closing brace, also those of the last value; "{}" when empty.
    static std::string DictionaryToString(const EventsTracking::EventParams& dictionary);

    // Position among the enumeration's members in ascending order; -1 for a non-member.
    template <DescribedEnum E>
    static int EnumIndex(E value) {
        return EnumPosition(value);
    }
};

}  // namespace Monetization
