/*
 * Holds the one current device, creating a null device on demand whenever none is installed.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/core/StaticReset.h"

namespace engine {
namespace {

std::unique_ptr<AudioDevice> g_device;

StaticReset::Entry g_reset{"AudioDevice", [] { g_device.reset(); }};

}  // namespace

AudioDevice& AudioDevice::Current() {
    if (!g_device) g_device = std::make_unique<NullAudioDevice>();
    return *g_device;
}

void AudioDevice::SetCurrent(std::unique_ptr<AudioDevice> device) {
    g_device = std::move(device);
}

AudioVoice NullAudioDevice::Play(const std::shared_ptr<const AudioClip>&, bool, float) {
    ++voicesStarted;
    // Channel 0 makes the voice valid, so sources follow the same paths as with real output, and
    // Stop can count it.
    return AudioVoice{0, next_++};
}

void NullAudioDevice::Stop(AudioVoice voice) {
    if (voice.valid()) ++voicesStopped;
}

}  // namespace engine
