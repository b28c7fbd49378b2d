#pragma once
// Short messages at the bottom of the screen, one at a time in the order shown, each for its
// duration in real seconds (Time::realtimeSinceStartup: toasts go on while the game is paused).
// Every toast is also written to the log as "Toast: <text>". The renderer draws Current().
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

class Toast {
public:
    static constexpr float kShortDuration = 2.0f;
    static constexpr float kLongDuration = 3.5f;
    // Waiting toasts beyond this are dropped (with a warning): a message repeated every frame
    // must not keep the screen busy for minutes.
    static constexpr size_t kMaxQueued = 16;

    // A duration that is not a positive number is replaced by kShortDuration, with a warning.
    static void Show(const std::string& text, float durationSeconds = kShortDuration);

    struct Message {
        std::string text;
        float duration = 0;
        float remaining = 0;  // seconds
    };
    // The toast on screen now, if any.
    static std::optional<Message> Current();
    // Toasts waiting behind the current one.
    static size_t QueuedCount();
    static void Clear();
};

}  // namespace engine
