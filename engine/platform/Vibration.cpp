/*
 * Checks a vibration request, offers it to the one installed backend and logs it when no backend
 * takes it. The backend is a plain global without a lock, so SetBackend belongs on the same thread
 * as Vibrate.
 */
#include "engine/platform/Vibration.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"

namespace engine {
namespace {

Vibration::Backend g_backend;

StaticReset::Entry g_reset{"Vibration", [] { g_backend = nullptr; }};

std::string Describe(int64_t milliseconds, int amplitude) {
    return std::to_string(milliseconds) + " ms at amplitude " + std::to_string(amplitude);
}

}  // namespace

void Vibration::Vibrate(int64_t milliseconds, int amplitude) {
    if (milliseconds <= 0 ||
        (amplitude != kDefaultAmplitude && (amplitude < 1 || amplitude > 255))) {
        Debug::LogWarning("Vibration: refused " + Describe(milliseconds, amplitude));
        return;
    }
    // A backend that returns false leads to the same debug line as having none.
    if (g_backend && g_backend(milliseconds, amplitude)) return;
    Debug::LogVerbose("Vibration: no vibration device; " + Describe(milliseconds, amplitude) +
                      " not played");
}

void Vibration::SetBackend(Backend backend) {
    g_backend = std::move(backend);
}

bool Vibration::HasVibrator() {
    return static_cast<bool>(g_backend);
}

}  // namespace engine
