/*
 * Works out whether ads may be requested and keeps the viewer's answer. Update derives the status
 * from the geography and the stored status; the form turns Required into Obtained, stores the
 * answer and passes it to the ad SDKs. Both share one state under a mutex, which is released
 * before ad consent is set, records are written or callbacks run. Results come back through the
 * scheduler's main-thread delivery or, for a form that was shown, through its onAnswer.
 */
#include "sdk/ump/ConsentInformation.h"

#include <mutex>

#include "engine/core/StaticReset.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/sim/AdConsent.h"
#include "sdk/sim/AdEventLog.h"
#include "sdk/sim/AdScreen.h"
#include "sdk/sim/AdSimConfig.h"
#include "sdk/sim/AdSimSystem.h"
#include "sdk/sim/SimScheduler.h"

namespace sdk::ump {
namespace {

// Inside ConsentInformation the member function hides the enumeration's name.
using Status = sdk::ump::ConsentStatus;

struct State {
    std::mutex mutex;
    bool updated = false;  // an update has succeeded in this run
    ConsentStatus status = ConsentStatus::Unknown;
    bool statusKnown = false;  // status read from the store
    bool formShowing = false;
};

State& S() {
    static State s;
    return s;
}

engine::StaticReset::Entry g_reset{"ConsentInformation", [] {
                                       std::lock_guard lock(S().mutex);
                                       S().updated = false;
                                       S().status = ConsentStatus::Unknown;
                                       S().statusKnown = false;
                                       S().formShowing = false;
                                   }};

// Lock held.
ConsentStatus Stored(State& s) {
    // The store is read once and the status in memory counts from then on, until the static reset
    // clears statusKnown.
    if (!s.statusKnown) {
        s.statusKnown = true;
        const int v = engine::PlayerPrefs::GetInt(ConsentInformation::kPrefsKey, 0);
        // Only Obtained is taken over from an earlier run: a stored 3 gives Obtained, while a 2
        // gives Unknown, so whether consent is required is worked out anew by Update.
        s.status = v == static_cast<int>(ConsentStatus::Obtained) ? ConsentStatus::Obtained
                                                                  : ConsentStatus::Unknown;
    }
    return s.status;
}

std::string ErrorMessage(int code) {
    switch (code) {
        case 1:
            return "Internal error.";
        case 2:
            return "Network error: the consent information could not be fetched.";
        case 3:
            return "Invalid operation.";
        case 4:
            return "Timed out.";
        default:
            return "Error " + std::to_string(code) + ".";
    }
}

// The system has to be in the engine, as nothing scheduled is delivered unless it steps the
// scheduler. Main delivery also means that these calls wait while the application is paused.
void Later(double seconds, std::function<void()> fn) {
    sim::AdSimSystem::EnsureInstalled();
    sim::SimScheduler::After(seconds, sim::Delivery::Main, std::move(fn));
}

// What the ad SDKs are told for a known status; an obtained consent by the stored answer.
sim::AdConsent AdConsentFor(Status status) {
    switch (status) {
        case Status::NotRequired:
            return sim::AdConsent::NotRequired;
        case Status::Obtained:
            // A store from before the answer was kept counts as declined: no personal data
            // without a recorded yes.
            return engine::PlayerPrefs::GetInt(ConsentInformation::kAnswerPrefsKey, 0) == 1
                       ? sim::AdConsent::Consented
                       : sim::AdConsent::Declined;
        case Status::Required:
            return sim::AdConsent::Pending;
        case Status::Unknown:
            break;
    }
    return sim::AdConsent::Unknown;
}

}  // namespace

const char* ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "Unknown";
}

std::string FormError::ToString() const {
    return "FormError " + std::to_string(ErrorCode) + ": " + Message;
}

void ConsentInformation::Update(const ConsentRequestParameters& request,
                                ConsentCallback onComplete) {
    // Settings, reachability and geography are read at the time of the call and captured. A change
    // during the delay does not affect this update.
    const auto& cfg = sim::Settings().ump;
    std::optional<int> injected = cfg.updateError;
    const bool offline =
        engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
    bool eea = cfg.geography == "EEA";
    // Debug geography applies to test devices only, as in the SDK.
    if (!request.ConsentDebugSettings.TestDeviceHashedIds.empty()) {
        // A debug geography that is neither of these two leaves the configured one in force, even
        // for a test device.
        if (request.ConsentDebugSettings.DebugGeography == DebugGeography::EEA) eea = true;
        if (request.ConsentDebugSettings.DebugGeography == DebugGeography::NotEEA) eea = false;
    }
    const bool underAge = request.TagForUnderAgeOfConsent;
    Later(cfg.updateSeconds, [injected, offline, eea, underAge, onComplete] {
        std::optional<FormError> error;
        // An injected error wins over a missing connection, so with both the caller gets the
        // injected code.
        if (injected)
            error = FormError{*injected, ErrorMessage(*injected)};
        else if (offline)
            error = FormError{static_cast<int>(FormErrorCode::Internet), ErrorMessage(2)};
        Status status = Status::Unknown;
        {
            std::lock_guard lock(S().mutex);
            // A failed update leaves the flag and the status alone, so an earlier success in the
            // same run still lets ads be requested.
            if (!error) {
                S().updated = true;
                // For the first update of a run: outside the EEA the result is NotRequired
                // whatever is stored; inside it, a stored 3 gives Obtained and a stored 0 gives
                // Required.
                const Status stored = Stored(S());
                S().status = !eea                         ? Status::NotRequired
                             : stored == Status::Obtained ? Status::Obtained
                                                          : Status::Required;
            }
            status = S().status;
        }
        // The ad SDKs are told before the callback runs, so that ads requested from the callback
        // already go out under the new consent. After an error they keep what they were told
        // before.
        if (!error) sim::SetAdConsent(AdConsentFor(status));
        if (error)
            sim::LogAdRejected("consent", "ump/update", {}, error->Message, error->ErrorCode);
        else
            sim::LogAdRecord("consent", "ump/update",
                             {{"status", std::string(ToString(status))},
                              {"eea", eea},
                              {"underAgeOfConsent", underAge}});
        // Called with the lock released, because callbacks typically ask CanRequestAds, which
        // takes the same mutex.
        if (onComplete) onComplete(error);
    });
}

// Obtained means that the viewer has answered, not that the answer was yes. Ads may be requested
// after a "no" as well, and AdConsent carries the difference.
bool ConsentInformation::CanRequestAds() {
    std::lock_guard lock(S().mutex);
    if (!S().updated) return false;
    return S().status == Status::NotRequired || S().status == Status::Obtained;
}

// Before an update it falls back on the store, so it can say Obtained while CanRequestAds is still
// false.
Status ConsentInformation::ConsentStatus() {
    std::lock_guard lock(S().mutex);
    return S().updated ? S().status : Stored(S());
}

bool ConsentInformation::IsConsentFormAvailable() {
    std::lock_guard lock(S().mutex);
    return S().updated && S().status == Status::Required;
}

void ConsentInformation::Reset() {
    engine::PlayerPrefs::DeleteKey(kPrefsKey);
    engine::PlayerPrefs::DeleteKey(kAnswerPrefsKey);
    sim::SetAdConsent(sim::AdConsent::Unknown);
    std::lock_guard lock(S().mutex);
    S().updated = false;
    S().status = Status::Unknown;
    // Both keys are gone, so Unknown is already the right status and the store need not be read
    // again. With updated false, a new Update has to succeed before ads or the form are possible.
    S().statusKnown = true;
}

// The checks run in a fixed order: no update yet, a form already showing, an injected error, then
// no form needed. An injected form error is therefore reported even when consent is not required.
void ConsentForm::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    const auto& cfg = sim::Settings().ump;
    bool required = false, updated = false, busy = false;
    {
        std::lock_guard lock(S().mutex);
        updated = S().updated;
        required = updated && S().status == Status::Required;
        busy = S().formShowing;
    }
    // Every failure goes through the scheduler, so the callback does not run inside the caller's
    // own call. It takes a copy of onDismissed, which stays usable after the request below has
    // been moved away.
    auto fail = [onDismissed](int code, std::string message) {
        Later(0, [onDismissed, code, message] {
            sim::LogAdRejected("consent", "ump/form", {}, message, code);
            if (onDismissed) onDismissed(FormError{code, message});
        });
    };
    if (!updated) return fail(3, "Invalid operation: the consent information was not updated.");
    if (busy) return fail(3, "Invalid operation: a consent form is already showing.");
    if (cfg.formError) return fail(*cfg.formError, ErrorMessage(*cfg.formError));
    if (!required) {
        Later(0, [onDismissed] {
            // No error means the caller may go on. It is the same result as after an answered
            // form, so the caller has to ask CanRequestAds or the status to learn more.
            if (onDismissed) onDismissed(std::nullopt);
        });
        return;
    }
    sim::AdScreen::FullScreenRequest r;
    r.network = "Consent";
    r.kind = sim::SurfaceKind::ConsentForm;
    r.label = "Privacy and consent: may partners use your data to show you personalised ads?";
    r.consentForm = true;
    r.pausesApplication = false;
    r.durationSeconds = cfg.formSeconds;
    // Only the exact text "consent" sets this; any other setting leaves it false.
    r.autoConsent = cfg.formAnswer == "consent";
    r.onAnswer = [onDismissed](bool consented) {
        {
            std::lock_guard lock(S().mutex);
            S().formShowing = false;
            // A "no" gives Obtained too, so the form is not required again. Declining stores
            // status 3 and answer 0, and an EEA update in the next run finds Obtained and tells
            // the ad SDKs Declined.
            S().status = Status::Obtained;
            S().statusKnown = true;
        }
        engine::PlayerPrefs::SetInt(ConsentInformation::kPrefsKey,
                                    static_cast<int>(Status::Obtained));
        engine::PlayerPrefs::SetInt(ConsentInformation::kAnswerPrefsKey, consented ? 1 : 0);
        // Set before the callback, so that ads loaded from it follow the new answer.
        sim::SetAdConsent(consented ? sim::AdConsent::Consented : sim::AdConsent::Declined);
        sim::LogAdRecord("consent", "ump/form", {{"consented", consented}});
        if (onDismissed) onDismissed(std::nullopt);
    };
    sim::AdSimSystem::EnsureInstalled();
    {
        std::lock_guard lock(S().mutex);
        // Set before the form is presented: a second call is then refused as busy, and an answer
        // that clears the flag cannot be overwritten afterwards. The lock is released first, as
        // onAnswer takes it.
        S().formShowing = true;
    }
    if (!sim::AdScreen::PresentFullScreen(std::move(r))) {
        {
            std::lock_guard lock(S().mutex);
            // Taken back when the screen refuses the request. No answer will come to clear the
            // flag, and each later call would fail as already showing.
            S().formShowing = false;
        }
        fail(3, "Invalid operation: another full-screen surface is up.");
    }
}

}  // namespace sdk::ump
