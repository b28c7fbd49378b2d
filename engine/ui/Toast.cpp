/*
 * Holds a queue of timed messages whose front entry is the one on screen. No update call drives
 * it: Show, Current and QueuedCount each take the mutex and first call Advance, which drops what
 * has expired by the real-time clock. Only the front's start time is stored, as later toasts start
 * when the one before them ends.
 */
#include "engine/ui/Toast.h"

#include <cmath>
#include <deque>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Entry {
    std::string text;
    float duration;
};

struct State {
    std::deque<Entry> queue;  // front: on screen
    double frontStart = 0;    // when the front toast appeared
};

std::mutex g_mutex;
State g_state;
StaticReset::Entry g_reset{"Toast", [] { Toast::Clear(); }};

// Toasts advance from the clock when they are looked at; nothing needs to tick them.
void Advance(State& s, double now) {
    // The caller must hold g_mutex. Adding the duration, rather than taking now, keeps the
    // schedule exact after a long gap: toasts of 2 s and 3.5 s starting at 10, looked at when now
    // is 13, leave the second with start 12 and 2.5 s to go.
    while (!s.queue.empty() && now >= s.frontStart + s.queue.front().duration) {
        s.frontStart += s.queue.front().duration;
        s.queue.pop_front();
    }
}

}  // namespace

void Toast::Show(const std::string& text, float duration) {
    // Negating the comparison also catches NaN.
    if (!(duration > 0.f) || !std::isfinite(duration)) {
        Debug::LogWarning("Toast: duration " + std::to_string(duration) + " is not a positive " +
                          "number of seconds; showing \"" + text + "\" for " +
                          std::to_string(kShortDuration) + " s");
        duration = kShortDuration;
    }
    {
        std::lock_guard lock(g_mutex);
        const double now = Time::realtimeSinceStartup();
        Advance(g_state, now);
        // The queue includes the toast on screen, so it may hold 17 entries: one shown and 16
        // waiting.
        if (g_state.queue.size() > kMaxQueued) {
            Debug::LogWarning("Toast: too many waiting, dropped \"" + text + "\"");
            return;
        }
        // An empty queue leaves an old start time behind; without this a new toast could expire at
        // once.
        if (g_state.queue.empty()) g_state.frontStart = now;
        g_state.queue.push_back({text, duration});
    }
    Debug::Log("Toast: " + text);
}

std::optional<Toast::Message> Toast::Current() {
    std::lock_guard lock(g_mutex);
    const double now = Time::realtimeSinceStartup();
    Advance(g_state, now);
    if (g_state.queue.empty()) return std::nullopt;
    const Entry& e = g_state.queue.front();
    return Message{e.text, e.duration, static_cast<float>(g_state.frontStart + e.duration - now)};
}

size_t Toast::QueuedCount() {
    std::lock_guard lock(g_mutex);
    Advance(g_state, Time::realtimeSinceStartup());
    return g_state.queue.empty() ? 0 : g_state.queue.size() - 1;
}

void Toast::Clear() {
    std::lock_guard lock(g_mutex);
    g_state = State{};
}

}  // namespace engine
