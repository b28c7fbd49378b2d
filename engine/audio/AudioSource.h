#pragma once
// A sound source on an object. Its play state runs on unscaled time (the time scale does not
// slow sound; a paused application pauses it), so headless runs and tests see the same
// isPlaying as a windowed run, with the null device playing nothing.
// Rules: enabling a source with playOnAwake and a clip starts the clip; disabling or destroying
// it stops everything it plays; Play restarts the clip; PlayOneShot adds an overlapping sound
// that Stop also ends; a looping clip plays until stopped; isPlaying covers both.
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops what the source is playing (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // 0..1; scales one-shots too, also while they play.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    // Start the clip whenever the source becomes enabled (default true).
    bool playOnAwake = true;

    // Refused with a warning line while the source is disabled or its object inactive.
    void Play();
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.f);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Seconds into the clip (wraps for a looping clip); 0 when stopped.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        AudioVoice voice;
        float end;
        float scale;
    };
    float Elapsed() const;
    float EffectiveVolume(float scale) const;
    void StopMain();
    void Prune() const;

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.f;
    bool mute_ = false;

    bool playing_ = false;
    bool paused_ = false;
    float start_ = 0;     // unscaled time the clip (re)started at
    float pausedAt_ = 0;  // elapsed seconds when paused
    AudioVoice voice_;
    mutable std::vector<OneShot> oneShots_;
};

}  // namespace engine
