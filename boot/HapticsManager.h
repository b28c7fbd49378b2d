#pragma once
// Short vibrations for the race and the town. One instance lives for the whole run: the first
// one created survives scene changes, later copies (each scene builds one) destroy themselves.
// Every request is refused while the preference "Vibration" is not 1.
#include "engine/core/Behaviour.h"

class HapticsManager : public engine::MonoBehaviour {
public:
    static inline HapticsManager* inst = nullptr;

    static constexpr const char* kVibrationKey = "Vibration";
    static constexpr int kShortMs = 35;
    static constexpr int kMediumMs = 50;
    static constexpr int kHeavyMs = 60;

    // "Vibration" equals 1 (absent reads as 1).
    bool IsVibrationOn() const;
    void DoHaptics_Short();
    void DoHaptics_Medium();
    void DoHaptics_Heavy();

    void Awake() override;
    void OnDestroy() override;

private:
    void Vibrate(int milliseconds);
    bool duplicate_ = false;
};
