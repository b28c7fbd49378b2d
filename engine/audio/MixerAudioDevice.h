#pragma once
// Sound output through SDL2_mixer: one mixer channel per voice, clips converted once to the
// output format. Only a windowed run opens it (AudioSystem::Install).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class MixerAudioDevice final : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    // Opens the default output; null with `error` set when there is none.
    static std::unique_ptr<MixerAudioDevice> Open(std::string& error);
    ~MixerAudioDevice() override;

    const char* name() const override { return "SDL2_mixer"; }
    AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
    void Stop(AudioVoice voice) override;
    void SetVolume(AudioVoice voice, float volume) override;
    void Pause(AudioVoice voice, bool paused) override;
    void Expire(AudioVoice voice, float seconds) override;
    void PauseAll(bool paused) override;

private:
    MixerAudioDevice() = default;
    bool Owns(AudioVoice v) const;
    struct Channel {
        uint64_t token = 0;
        bool paused = false;
        std::shared_ptr<const AudioClip> clip;  // keeps the converted samples alive
    };
    std::vector<Channel> channels_;
    int frequency_ = 0;
    int outChannels_ = 0;
    uint16_t format_ = 0;
    uint64_t serial_ = 0;
    uint64_t nextToken_ = 1;
    bool allPaused_ = false;
};

}  // namespace engine
