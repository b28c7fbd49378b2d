#pragma once
// The running application as the game sees it: build version, network state, focus, frame
// rate, quitting, and opening web and mail addresses in the desktop's handler.
#include <string>
#include <string_view>

namespace engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class Application {
public:
    // The program's name and version ("0.1.0"), told by the game at start-up; "0.0.0" before.
    static void SetIdentity(std::string productName, std::string version);
    static std::string version();
    static std::string productName();
    // Name of the platform the program runs on ("Linux").
    static std::string platform();

    // Opens an http, https or mailto address with the desktop's handler (xdg-open), started
    // directly with the address as its only argument, so nothing in the address reaches a shell.
    // Any other address is refused with an error line. Without a display, or in a headless run,
    // the address is only logged. True when the address was accepted and handed on (or logged).
    static bool OpenURL(std::string_view url);
    // The rule OpenURL applies; `reason` says why an address is refused.
    static bool IsOpenableURL(std::string_view url, std::string* reason = nullptr);
    // The program that opens addresses (default "xdg-open", looked up in PATH).
    static void SetUrlOpener(std::string program);
    // True when DISPLAY or WAYLAND_DISPLAY is set.
    static bool HasDisplay();

    // Reachable via the local network unless set otherwise (`--offline`, tests, simulated
    // outages). Safe to read and write from any thread.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Whether the window has the input focus; set by the window layer (true when headless).
    static bool isFocused();
    static void SetFocused(bool focused);

    // Frames per second a windowed run aims at; -1 (the default) means the platform default
    // (60). Headless runs ignore it and go as fast as they can.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Asks the engine to stop after the current frame.
    static void Quit();
};

}  // namespace engine
