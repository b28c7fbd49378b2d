#pragma once
// The screen the game draws on, in pixels. Headless runs keep the default phone-like portrait
// screen (540 x 960, 240 dpi); the window layer sets the real values when it opens a window.
namespace engine {

// A rectangle in screen pixels, origin at the bottom left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

// Values of Screen::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
    static constexpr float kDefaultDpi = 240.f;

    static int width();
    static int height();
    static float dpi();
    // The part of the screen not covered by notches or system bars; the whole screen by default.
    static ScreenRect safeArea();
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
    // Seconds without input before the display dims, or a SleepTimeout value. The window layer
    // keeps the screen saver off while it is NeverSleep.
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    // For the window layer. A size below 1 pixel or a dpi that is not positive is refused with
    // an error line. A new resolution makes the whole screen safe again.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    // Clipped to the screen.
    static void SetSafeArea(ScreenRect area);
};

}  // namespace engine
