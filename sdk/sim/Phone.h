#pragma once
// The simulated phone as the program sees it: the system that runs the ad SDK stand-ins on the
// engine, and what is on the phone's screen for the renderer and the input layer. Game code
// talks to the ad networks through their SDK headers (sdk/admob, sdk/applovin, sdk/ump); the
// rest of sdk/sim is for the stand-ins themselves.
//
// Coordinates are screen pixels with the origin at the bottom left (engine::ScreenRect).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"

namespace engine {
class Engine;
}

namespace sdk::sim {

// Adds the system that steps the simulated SDKs (their clock, callback thread and screen) to
// the engine, once. The program calls it at start-up, after sdk::ConfigureFromCommandLine.
void InstallPhone(engine::Engine& engine);

enum class SurfaceKind { Banner, Mrec, Interstitial, Rewarded, AppOpen, ConsentForm };
const char* ToString(SurfaceKind kind);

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

// The phone's screen, read by the renderer and pressed by the input layer (main thread).
class PhoneScreen {
public:
    // Banners and MRECs that are visible, then the full-screen surface: the drawing order.
    static std::vector<Surface> Surfaces();
    // A press at (x, y): true when an ad took it, and the game must not see it. While a
    // full-screen surface is up it takes every press.
    static bool Click(float x, float y);
    static bool FullScreenShowing();  // up, or asked for and opening at the end of the frame
    static std::optional<Surface> FullScreen();
    static size_t ViewCount();  // banner and MREC views, shown or not
};

// Size in pixels of `dp` density-independent pixels on this screen.
float DpToPixels(float dp);

}  // namespace sdk::sim
