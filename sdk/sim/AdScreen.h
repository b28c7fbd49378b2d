#pragma once
// The phone's screen as the ad SDKs use it: banner and MREC views at their positions, and at
// most one full-screen ad (or consent form) over the game. Shared by the simulated SDKs; the
// game's renderer reads it, and passes pointer presses to it first, through PhoneScreen
// (sdk/sim/Phone.h).
//
// A full-screen ad behaves as on a phone: when it opens (at the end of the frame that asked for
// it) the application pauses, so the game's frame loop stops while real time goes on; when it
// closes the application resumes. Headless and autoplay runs close it by the network's close
// policy; otherwise the viewer clicks its close control.
//
// Coordinates are screen pixels with the origin at the bottom left (engine::ScreenRect); sizes
// given in density-independent pixels (dp) are scaled by Screen::dpi() / 160.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sdk/sim/AdSimConfig.h"
#include "sdk/sim/Phone.h"

namespace sdk::sim {

// Where a view sits: a member of one of the SDKs' position enumerations, or a point.
struct ViewPlacement {
    enum class Scheme { Admob, Max, MaxPoint };
    Scheme scheme = Scheme::Admob;
    int position = 1;    // sdk::admob::AdPosition or sdk::applovin::BannerPosition value
    float x = 0, y = 0;  // MaxPoint: dp from the safe area's top left to the view's top left

    static ViewPlacement Admob(int adPosition) { return {Scheme::Admob, adPosition, 0, 0}; }
    static ViewPlacement Max(int maxPosition) { return {Scheme::Max, maxPosition, 0, 0}; }
    static ViewPlacement Point(float xDp, float yDp) { return {Scheme::MaxPoint, 0, xDp, yDp}; }
};

// What the renderer sees (PhoneScreen), and what the SDK stand-ins put there.
class AdScreen : public PhoneScreen {
public:
    // ---- views, for the SDK stand-ins (any thread) ----
    struct ViewHandlers {
        std::function<void()> onClick;     // main thread
        std::function<void()> onCollapse;  // main thread; the collapse control of an expanded view
    };
    static uint64_t AddView(std::string network, SurfaceKind kind, std::string label,
                            std::string unit, float widthDp, float heightDp,
                            ViewPlacement placement, ViewHandlers handlers);
    static void RemoveView(uint64_t id);
    static void SetViewVisible(uint64_t id, bool visible);
    static bool ViewVisible(uint64_t id);
    static void SetViewPlacement(uint64_t id, ViewPlacement placement);
    static void SetViewLabel(uint64_t id, std::string label);
    static void SetViewSize(uint64_t id, float widthDp, float heightDp);
    // An expanded view (a collapsible banner just loaded) grows to expandedHeightDp and shows a
    // collapse control.
    static void SetViewExpanded(uint64_t id, bool expanded, float expandedHeightDp = 250);
    static std::optional<Surface> View(uint64_t id);

    // ---- full-screen, for the SDK stand-ins (main thread) ----
    struct FullScreenRequest {
        std::string network;
        SurfaceKind kind = SurfaceKind::Interstitial;
        std::string label;
        std::string unit;
        double durationSeconds = 5;
        double skipAfterSeconds = 0;  // the close control is enabled after this
        bool rewarded = false;
        RewardTiming rewardTiming = RewardTiming::BeforeClose;
        ClosePolicy policy = ClosePolicy::Watch;
        double closeAfterSeconds = 3;
        double lingerSeconds = 0.5;
        bool pausesApplication = true;
        // Consent form: answered by the "consent" or "decline" control, or by itself after
        // durationSeconds in runs without a viewer.
        bool consentForm = false;
        bool autoAnswer = true;
        bool autoConsent = true;  // the answer given by itself
        // Each runs on the main thread, outside the screen's lock.
        std::function<void()> onOpened, onClicked, onReward, onClosed;
        std::function<void(bool consented)> onAnswer;
    };
    // False (nothing happens) while another full-screen surface is up or opening.
    static bool PresentFullScreen(FullScreenRequest request);
    // What a viewer's tap on the close control does, also before the control is enabled (a
    // back button). False when nothing full-screen is up.
    static bool CloseFullScreen();
    // A tap on the ad itself.
    static bool ClickFullScreen();

    // True when closes follow the close policy: headless or autoplay runs.
    static bool Unattended();

    // ---- stepping, by AdSimSystem ----
    static void EndOfFrame();
    static void Step(double realDelta);
    static void Reset();
};

}  // namespace sdk::sim
