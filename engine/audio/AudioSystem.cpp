/*
 * Chooses the output at startup, falling back to the null device, and forwards application pauses
 * to it. Install settles the device first, because the clip mode follows from the result.
 */
#include "engine/audio/AudioSystem.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/core/Debug.h"

namespace engine {

AudioSystem& AudioSystem::Install(Engine& engine, bool openDevice) {
    auto system = std::unique_ptr<AudioSystem>(new AudioSystem());
    if (openDevice) {
        std::string error;
        if (auto device = MixerAudioDevice::Open(error)) {
            AudioDevice::SetCurrent(std::move(device));
            system->hasDevice_ = true;
        } else {
            Debug::LogWarning("Audio: no sound output (" + error + "); playing silently");
        }
    }
    // Drops any device left from before; the null one is created when next asked for.
    if (!system->hasDevice_) AudioDevice::SetCurrent(nullptr);
    // Sound that goes nowhere needs its length, not its samples.
    AudioClip::SetSamplesNeeded(system->hasDevice_);
    AudioSystem& ref = *system;
    // The engine takes ownership here, so the reference is taken beforehand.
    engine.AddSystem(std::move(system));
    return ref;
}

AudioSystem::~AudioSystem() {
    // Sources are gone by now (the engine shut down first); close the output.
    if (hasDevice_) AudioDevice::SetCurrent(nullptr);
}

void AudioSystem::PreFrame() {
    if (paused_) {
        paused_ = false;
        AudioDevice::Current().PauseAll(false);
    }
}

void AudioSystem::PausedFrame() {
    // The flag makes a run of paused frames pause the device once, and PreFrame resume it once.
    if (!paused_) {
        paused_ = true;
        AudioDevice::Current().PauseAll(true);
    }
}

}  // namespace engine
