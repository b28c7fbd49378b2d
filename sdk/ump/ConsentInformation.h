#pragma once
// The simulated User Messaging Platform (consent) SDK.
//
// Behaves like the real one where the game depends on it: CanRequestAds() is false until an
// Update has run in this run; the answer given in the consent form is kept between runs (in
// the preference store, as the SDK keeps it in the app's preferences); the update and the form
// can fail (injected with "ump.updateError" / "ump.formError" in data/sdk_sim.json or --sim).
// Callbacks arrive on the main thread in a later frame. Where the device is comes from the
// request's debug geography when the request names a test device, else from "ump.geography".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/common/AdSdkEnums.h"

namespace sdk::ump {

enum class ConsentStatus : int { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ToString(ConsentStatus status);

// Error codes of FormError.
enum class FormErrorCode : int { Internal = 1, Internet = 2, InvalidOperation = 3, Timeout = 4 };

struct FormError {
    int ErrorCode = 0;
    std::string Message;
    std::string ToString() const;
};

struct ConsentDebugSettings {
    sdk::ump::DebugGeography DebugGeography = sdk::ump::DebugGeography::Disabled;
    std::vector<std::string> TestDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
    sdk::ump::ConsentDebugSettings ConsentDebugSettings;
};

using ConsentCallback = std::function<void(std::optional<FormError>)>;

class ConsentInformation {
public:
    static void Update(const ConsentRequestParameters& request, ConsentCallback onComplete);
    static bool CanRequestAds();
    static sdk::ump::ConsentStatus ConsentStatus();
    static bool IsConsentFormAvailable();
    // Forgets the stored answer (the SDK's reset, for testing the flow again).
    static void Reset();

    // The preference keys under which the status and the answer (1 yes, 0 no) are kept. The
    // answer also goes to the ad SDKs (sdk/sim/AdConsent.h): a "no" makes their requests
    // non-personalised, as the real SDK's consent record does.
    static constexpr const char* kPrefsKey = "UMP_ConsentStatus";
    static constexpr const char* kAnswerPrefsKey = "UMP_PersonalisedAds";
};

class ConsentForm {
public:
    // Shows the form when consent is required and not yet obtained; the callback follows the
    // viewer's answer, or comes at once (a frame later) when no form is needed.
    static void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed);
};

}  // namespace sdk::ump
