/*
 * Plays clips through SDL_mixer, treating a voice as a channel index plus a token. Open checks
 * that an output may exist, starts SDL audio and then the mixer, and reads back the format clips
 * are converted to. Play converts a clip the first time this device sees it, caches the samples on
 * the clip itself and starts a free channel. The other per-voice calls go through Owns first, so a
 * voice whose channel has since been reused is ignored.
 */
#include "engine/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

// Each opened device takes the next number, so samples cached on a clip for an earlier device are
// seen as stale and converted again.
std::atomic<uint64_t> g_serial{1};

// A clip in the output format; the chunk points into `bytes`.
struct Converted {
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
    // Mix_QuickLoad_RAW borrows the samples, so this frees just the chunk; `bytes` goes
    // afterwards, as members outlive the destructor body.
    ~Converted() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// Whether anything could play sound: a sound card or a sound server's socket. Asking the audio
// libraries on a machine with neither only fills the console with their complaints.
bool SoundOutputMayExist() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's Web Audio context
#endif
    if (SDL_getenv("SDL_AUDIODRIVER")) return true;  // the user chose; let SDL try it
    struct stat st;
    if (stat("/dev/snd", &st) == 0) return true;
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    if (SDL_getenv("PULSE_SERVER")) return true;
    if (!runtime) return false;
    for (const char* socket : {"/pulse/native", "/pipewire-0"})
        if (stat((std::string(runtime) + socket).c_str(), &st) == 0) return true;
    return false;
}

}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(std::string& error) {
    if (!SoundOutputMayExist()) {
        error = "no sound card and no sound server";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        // No device object exists yet whose destructor would undo the init.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioDevice> d(new MixerAudioDevice());
    int channels = 0;
    // The mixer may open with another rate or channel count than requested, so the real values are
    // read back.
    Mix_QuerySpec(&d->frequency_, &d->format_, &channels);
    d->outChannels_ = channels;
    d->serial_ = g_serial++;
    Mix_AllocateChannels(kChannels);
    d->channels_.resize(kChannels);
    Debug::Log(
        "Audio: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
        " output at " + std::to_string(d->frequency_) + " Hz, " + std::to_string(channels) +
        " channels");
    return d;
}

// Channels are halted before their clips are let go, because dropping the last reference frees
// samples the mixer could still be reading.
MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    channels_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Tokens are not reused: once channel 3 goes from token 7 to 12, voice {3, 7} fails here. A sound
// that ended by itself still matches until its channel is taken again.
bool MixerAudioDevice::Owns(AudioVoice v) const {
    return v.channel >= 0 && v.channel < static_cast<int>(channels_.size()) &&
           channels_[v.channel].token == v.token;
}

AudioVoice MixerAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, bool loop,
                                  float volume) {
    if (!clip || clip->data().empty()) return {};
    if (clip->deviceSerial != serial_ || !clip->deviceData) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()),
                              clip->frequency(), format_, static_cast<Uint8>(outChannels_),
                              frequency_) < 0) {
            Debug::LogError("Audio: cannot convert clip " + clip->name() + ": " + SDL_GetError());
            return {};
        }
        auto conv = std::make_shared<Converted>();
        const size_t inBytes = clip->data().size() * sizeof(int16_t);
        // SDL converts in place, so the buffer needs room for the largest intermediate result,
        // len_mult times the input.
        conv->bytes.resize(inBytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(conv->bytes.data(), clip->data().data(), inBytes);
        cvt.buf = conv->bytes.data();
        cvt.len = static_cast<int>(inBytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            Debug::LogError("Audio: cannot convert clip " + clip->name() + ": " + SDL_GetError());
            return {};
        }
        const Uint32 outLen =
            cvt.needed ? static_cast<Uint32>(cvt.len_cvt) : static_cast<Uint32>(inBytes);
        conv->chunk = Mix_QuickLoad_RAW(conv->bytes.data(), outLen);
        if (!conv->chunk) {
            Debug::LogError("Audio: cannot load clip " + clip->name() + ": " + Mix_GetError());
            return {};
        }
        // Cached after the conversion has succeeded, so a clip that failed is tried again at the
        // next Play.
        clip->deviceData = conv;
        clip->deviceSerial = serial_;
    }
    auto* conv = static_cast<Converted*>(clip->deviceData.get());
    const int ch = Mix_PlayChannel(-1, conv->chunk, loop ? -1 : 0);
    // Negative when all channels are busy; the sound is dropped and the caller gets a default
    // voice.
    if (ch < 0 || ch >= static_cast<int>(channels_.size())) return {};
    Mix_Volume(ch, MixVolume(volume));
    // The voice's own flag stays false below, so PauseAll(false) resumes a sound started during a
    // global pause.
    if (allPaused_) Mix_Pause(ch);
    Channel& c = channels_[ch];
    c.token = nextToken_++;
    c.paused = false;
    c.clip = clip;
    return {ch, c.token};
}

void MixerAudioDevice::Stop(AudioVoice v) {
    if (!Owns(v)) return;
    Mix_HaltChannel(v.channel);
    channels_[v.channel] = Channel{};
}

void MixerAudioDevice::SetVolume(AudioVoice v, float volume) {
    if (Owns(v)) Mix_Volume(v.channel, MixVolume(volume));
}

void MixerAudioDevice::Pause(AudioVoice v, bool paused) {
    if (!Owns(v)) return;
    // Recorded even during a global pause, so that PauseAll(false) follows the last request for
    // this voice.
    channels_[v.channel].paused = paused;
    if (paused)
        Mix_Pause(v.channel);
    else if (!allPaused_)
        Mix_Resume(v.channel);
}

void MixerAudioDevice::Expire(AudioVoice v, float seconds) {
    // At least 1 ms, as 0 would remove the expiry instead: 0.25 s gives 250, 0.0004 s gives 1.
    if (Owns(v)) Mix_ExpireChannel(v.channel, std::max(1, static_cast<int>(seconds * 1000.f)));
}

void MixerAudioDevice::PauseAll(bool paused) {
    if (paused == allPaused_) return;
    allPaused_ = paused;
    for (int i = 0; i < static_cast<int>(channels_.size()); ++i) {
        if (paused)
            Mix_Pause(i);
        else if (!channels_[i].paused)
            Mix_Resume(i);
    }
}

}  // namespace engine
