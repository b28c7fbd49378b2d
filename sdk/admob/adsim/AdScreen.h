#pragma once
// The phone's screen as the ad SDKs use it: banner and MREC views at their positions, and at
// most one full-screen ad (or consent form) over the game. Shared by the simulated SDKs; the
// game's renderer draws what Surfaces() returns and passes pointer presses to Click() first.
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
#include <vector>

#include "engine/platform/Screen.h"
#include "sdk/admob/adsim/AdSimConfig.h"

namespace sdk::sim {

enum class SurfaceKind { Banner, Mrec, Interstitial, Rewarded, AppOpen, ConsentForm };
const char* ToString(SurfaceKind kind);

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

// A clickable control of a surface: "close", "collapse", "consent" or "decline".
struct SurfaceControl {
    std::string id;
    std::string text;
    engine::ScreenRect rect;
    bool enabled = true;
};

// One thing on screen, for drawing.
struct Surface {
    uint64_t id = 0;
    std::string network;  // "AdMob", "AppLovin MAX", "Consent"
    SurfaceKind kind = SurfaceKind::Banner;
    std::string label;  // what to write on it: network and ad kind, and the filling network
    std::string unit;   // the ad unit id
    engine::ScreenRect rect;
    bool fullScreen = false;
    double secondsLeft = -1;  // countdown to the end of a full-screen ad; -1 without one
    bool rewardEarned = false;
    std::vector<SurfaceControl> controls;
};

class AdScreen {
public:
    // ---- for the renderer and the input layer (main thread) ----
    // Banners and MRECs that are visible, then the full-screen surface: the drawing order.
    static std::vector<Surface> Surfaces();
    // A press at (x, y): true when an ad took it, and the game must not see it. While a
    // full-screen surface is up it takes every press.
    static bool Click(float x, float y);
    static bool FullScreenShowing();  // up, or asked for and opening at the end of the frame
    static std::optional<Surface> FullScreen();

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
    static size_t ViewCount();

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

// Size in pixels of `dp` density-independent pixels on this screen.
float DpToPixels(float dp);

}  // namespace sdk::sim
