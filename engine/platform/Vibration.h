#pragma once
// One-shot vibration of the device. The request goes to an installed backend (the window
// layer adds one for a haptic device it finds); without a device it becomes a debug line.
#include <cstdint>
#include <functional>

namespace engine {

class Vibration {
public:
    // The device's own strength, as on phones.
    static constexpr int kDefaultAmplitude = -1;

    // Plays a vibration of `milliseconds`; true when the device took it.
    using Backend = std::function<bool(int64_t milliseconds, int amplitude)>;

    // `milliseconds` must be above 0 and `amplitude` kDefaultAmplitude or 1..255; other
    // requests are refused with a warning line. Main thread.
    static void Vibrate(int64_t milliseconds, int amplitude = kDefaultAmplitude);
    // Replaces the backend; an empty one means no device.
    static void SetBackend(Backend backend);
    static bool HasVibrator();
};

}  // namespace engine
