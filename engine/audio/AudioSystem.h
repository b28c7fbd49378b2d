#pragma once
// The engine service of sound: picks the device and pauses it with the application.
#include "engine/core/Engine.h"

namespace engine {

class AudioSystem final : public EngineSystem {
public:
    // With `openDevice` (a windowed run) tries the SDL2_mixer output and logs one line either
    // way; otherwise, and when no output exists, sound goes to the null device. Headless runs
    // and tests pass false: they never open audio.
    static AudioSystem& Install(Engine& engine, bool openDevice);
    ~AudioSystem() override;

    bool hasDevice() const { return hasDevice_; }

    void PreFrame() override;
    void PausedFrame() override;

private:
    bool hasDevice_ = false;
    bool paused_ = false;
};

}  // namespace engine
