/*
 * Holds one set of screen values for the whole process behind one mutex. The getters return copies
 * taken under the lock; the setters for resolution, dpi and sleep timeout check their argument
 * first, and log and return without locking when it is refused. The safe area depends on the size:
 * SetResolution overwrites it, so SetSafeArea has to come afterwards. A width and a height read in
 * two calls may come from either side of a SetResolution on another thread.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"

namespace engine {
namespace {

struct State {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    ScreenRect safeArea{0, 0, static_cast<float>(Screen::kDefaultWidth),
                        static_cast<float>(Screen::kDefaultHeight)};
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

// The window layer may run its event pump on another thread than the game.
std::mutex g_mutex;
State g_state;

StaticReset::Entry g_reset{"Screen", [] {
                               std::lock_guard lock(g_mutex);
                               g_state = State{};
                           }};

}  // namespace

int Screen::width() {
    std::lock_guard lock(g_mutex);
    return g_state.width;
}

int Screen::height() {
    std::lock_guard lock(g_mutex);
    return g_state.height;
}

float Screen::dpi() {
    std::lock_guard lock(g_mutex);
    return g_state.dpi;
}

ScreenRect Screen::safeArea() {
    std::lock_guard lock(g_mutex);
    return g_state.safeArea;
}

ScreenOrientation Screen::orientation() {
    std::lock_guard lock(g_mutex);
    return g_state.orientation;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    std::lock_guard lock(g_mutex);
    g_state.orientation = orientation;
}

int Screen::sleepTimeout() {
    std::lock_guard lock(g_mutex);
    return g_state.sleepTimeout;
}

void Screen::SetSleepTimeout(int timeout) {
    // -2 is the lowest value with a meaning: -2 and -1 are the named settings, 0 and above are
    // seconds.
    if (timeout < SleepTimeout::SystemSetting) {
        Debug::LogError("Screen: refused sleep timeout " + std::to_string(timeout));
        return;
    }
    std::lock_guard lock(g_mutex);
    g_state.sleepTimeout = timeout;
}

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Debug::LogError("Screen: refused resolution " + std::to_string(width) + "x" +
                        std::to_string(height));
        return;
    }
    std::lock_guard lock(g_mutex);
    g_state.width = width;
    g_state.height = height;
    g_state.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

void Screen::SetDpi(float dpi) {
    // Written as a negated comparison so that NaN, which is not above 0, is refused too.
    if (!(dpi > 0.f) || !std::isfinite(dpi)) {
        Debug::LogError("Screen: refused dpi " + std::to_string(dpi));
        return;
    }
    std::lock_guard lock(g_mutex);
    g_state.dpi = dpi;
}

void Screen::SetSafeArea(ScreenRect area) {
    // Taken before the size is read, so the area is clipped to the same size it is stored with.
    std::lock_guard lock(g_mutex);
    const float w = static_cast<float>(g_state.width), h = static_cast<float>(g_state.height);
    // std::clamp would let NaN through, so it becomes 0 first; so does an infinite edge.
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.f; };
    float x0 = std::clamp(finite(area.x), 0.f, w);
    float y0 = std::clamp(finite(area.y), 0.f, h);
    // The far edges are clamped upwards from x0 and y0, so a negative size gives an empty area. On
    // a screen 540 wide, x = -20 with width 600 gives the edges 0 and 540.
    float x1 = std::clamp(finite(area.x + area.width), x0, w);
    float y1 = std::clamp(finite(area.y + area.height), y0, h);
    g_state.safeArea = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
