/*
 * Keeps the play state of one main clip and any number of overlapping one-shots by clock
 * arithmetic, and mirrors it to the current device. Position comes from the unscaled time since
 * start_, or from pausedAt_ while paused; the device is never asked. playing_ stays set after a
 * non-looping clip runs out, so isPlaying and time compare the elapsed time with the clip length.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

AudioSource::~AudioSource() {
    // A source destroyed without OnDestroy (never awoken) may still hold voices.
    if (playing_ || !oneShots_.empty()) Stop();
}

float AudioSource::EffectiveVolume(float scale) const {
    return mute_ ? 0.f : volume_ * scale;
}

float AudioSource::Elapsed() const {
    if (!playing_) return 0.f;
    return paused_ ? pausedAt_ : Time::unscaledTime() - start_;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    StopMain();
    clip_ = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_) return;
    // Without this, a clip that ran out earlier would start again just because looping was turned
    // on.
    if (playing_ && clip_ && !loop_ && Elapsed() >= clip_->length()) StopMain();  // already over
    loop_ = loop;
    if (!playing_ || !clip_ || clip_->length() <= 0.f) return;
    AudioDevice& d = AudioDevice::Current();
    if (!loop) {
        // The current pass finishes, then the sound ends.
        const float into = std::fmod(Elapsed(), clip_->length());
        // Drops the finished passes: 5 s into a looping 2 s clip leaves 1 s, and the voice expires
        // 1 s later. With the old start, Elapsed would already be past the length and the sound
        // would count as over.
        if (paused_)
            pausedAt_ = into;
        else
            start_ = Time::unscaledTime() - into;
        if (voice_.valid()) d.Expire(voice_, clip_->length() - into);
    } else if (!paused_) {
        // A device voice cannot start looping midway; the loop starts over.
        if (voice_.valid()) d.Stop(voice_);
        start_ = Time::unscaledTime();
        voice_ = d.Play(clip_, true, EffectiveVolume(1.f));
    }
}

void AudioSource::SetVolume(float volume) {
    // std::clamp does not remove NaN, so non-finite input becomes 0 first.
    volume_ = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
    AudioDevice& d = AudioDevice::Current();
    if (voice_.valid()) d.SetVolume(voice_, EffectiveVolume(1.f));
    for (const OneShot& s : oneShots_) d.SetVolume(s.voice, EffectiveVolume(s.scale));
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    // Pushes the new effective volume to the main voice and the one-shots; volume_ itself survives
    // muting.
    SetVolume(volume_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    // Ends only the main voice; one-shots play on. It also runs when there is no clip.
    StopMain();
    if (!clip_) return;
    playing_ = true;
    paused_ = false;
    start_ = Time::unscaledTime();
    voice_ = AudioDevice::Current().Play(clip_, loop_, EffectiveVolume(1.f));
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Debug::LogWarning("PlayOneShot was called with a null AudioClip.");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    Prune();
    const float scale = std::max(0.f, std::isfinite(volumeScale) ? volumeScale : 0.f);
    AudioVoice v = AudioDevice::Current().Play(clip, false, EffectiveVolume(scale));
    // The scale is kept so that later volume or mute changes can recompute this sound's loudness.
    oneShots_.push_back({v, Time::unscaledTime() + clip->length(), scale});
}

void AudioSource::StopMain() {
    if (voice_.valid()) AudioDevice::Current().Stop(voice_);
    voice_ = {};
    playing_ = false;
    paused_ = false;
}

void AudioSource::Stop() {
    StopMain();
    AudioDevice& d = AudioDevice::Current();
    for (const OneShot& s : oneShots_) d.Stop(s.voice);
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    pausedAt_ = Elapsed();
    paused_ = true;
    if (voice_.valid()) AudioDevice::Current().Pause(voice_, true);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    // Moves the start so that the pause does not count: paused at 3 s and resumed at time 10,
    // start_ becomes 7.
    start_ = Time::unscaledTime() - pausedAt_;
    if (voice_.valid()) AudioDevice::Current().Pause(voice_, false);
}

// Only forgets one-shots whose time is up, without stopping their voices. It is const, on a
// mutable list, so that isPlaying can call it.
void AudioSource::Prune() const {
    const float now = Time::unscaledTime();
    std::erase_if(oneShots_, [now](const OneShot& s) { return now >= s.end; });
}

bool AudioSource::isPlaying() const {
    Prune();
    if (!oneShots_.empty()) return true;
    if (!playing_ || !clip_) return false;
    if (paused_) return false;
    return loop_ || Elapsed() < clip_->length();
}

float AudioSource::time() const {
    if (!playing_ || !clip_ || clip_->length() <= 0.f) return 0.f;
    const float e = Elapsed();
    if (loop_) return std::fmod(e, clip_->length());
    return e < clip_->length() ? e : 0.f;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
