/*
 * Turns the three DoHaptics calls into fixed-length vibrations through one private method that
 * reads the preference again each time, while Awake and OnDestroy keep inst on the first copy.
 */
#include "boot/HapticsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/platform/Vibration.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {
const engine::StaticReset::Entry kReset{"HapticsManager", [] { HapticsManager::inst = nullptr; }};
}  // namespace

void HapticsManager::Awake() {
    if (inst && inst != this) {
        // Destruction comes later, so the flag marks this copy until its OnDestroy, which then
        // leaves inst alone.
        duplicate_ = true;
        Destroy(gameObject());
        return;
    }
    inst = this;
    // Only a root object can survive a scene change.
    if (transform()->parent()) transform()->SetParent(nullptr);
    DontDestroyOnLoad(gameObject());
}

void HapticsManager::OnDestroy() {
    if (!duplicate_ && inst == this) inst = nullptr;
}

bool HapticsManager::IsVibrationOn() const {
    // Any stored value other than 1 counts as off, including 2 or -1.
    return engine::PlayerPrefs::GetInt(kVibrationKey, 1) == 1;
}

void HapticsManager::Vibrate(int milliseconds) {
    if (!IsVibrationOn()) return;
    engine::Vibration::Vibrate(milliseconds, engine::Vibration::kDefaultAmplitude);
}

void HapticsManager::DoHaptics_Short() {
    Vibrate(kShortMs);
}
void HapticsManager::DoHaptics_Medium() {
    Vibrate(kMediumMs);
}
void HapticsManager::DoHaptics_Heavy() {
    Vibrate(kHeavyMs);
}
