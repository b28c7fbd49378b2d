#pragma once
// Where sound goes. Sources keep their own play state (see AudioSource) and hand voices to the
// current device: the null device by default (headless runs and tests never open audio), the
// SDL2_mixer device once a windowed run opens it. Main thread only.
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

// One playing sound on a device; a stale id (its channel reused since) is ignored.
struct AudioVoice {
    int channel = -1;
    uint64_t token = 0;
    bool valid() const { return channel >= 0; }
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    // Starts `clip` (kept alive by the device while it plays) at `volume` 0..1. An invalid voice
    // when the device has no free channel.
    virtual AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, bool loop,
                            float volume) = 0;
    virtual void Stop(AudioVoice voice) = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;
    virtual void Pause(AudioVoice voice, bool paused) = 0;
    // Ends the voice `seconds` from now (a looping voice that should finish its pass).
    virtual void Expire(AudioVoice voice, float seconds) = 0;
    // The application lost focus or came back.
    virtual void PauseAll(bool paused) = 0;

    // The device sources play on; never null.
    static AudioDevice& Current();
    // Installs a device; null puts the null device back.
    static void SetCurrent(std::unique_ptr<AudioDevice> device);
};

// Plays nothing, keeps count so that tests can see what reached it.
class NullAudioDevice final : public AudioDevice {
public:
    const char* name() const override { return "null"; }
    AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
    void Stop(AudioVoice voice) override;
    void SetVolume(AudioVoice, float) override {}
    void Pause(AudioVoice, bool) override {}
    void Expire(AudioVoice, float) override {}
    void PauseAll(bool paused) override { allPaused = paused; }

    int voicesStarted = 0;
    int voicesStopped = 0;
    bool allPaused = false;

private:
    uint64_t next_ = 1;
};

}  // namespace engine
