#pragma once
// A sound: 16-bit PCM samples in memory, decoded once from a WAV or Ogg Vorbis file. Clips are shared by the
// sources that play them; a device keeps its own converted copy alongside (deviceData).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Interleaved samples, `frequency` frames per second.
    AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples);

    // Decodes a RIFF/WAVE file with 8- or 16-bit integer PCM or 32-bit float samples, 1 or 2
    // channels, or an Ogg Vorbis stream (by its "OggS" start; always decoded whole). Null with
    // `error` set (what is wrong and where) for anything else. Without `samples` a WAV file is
    // checked alike but only its length is kept (data() stays empty).
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string& error,
                                           bool samples = true);
    static std::shared_ptr<AudioClip> Decode(std::string name, const uint8_t* bytes, size_t size,
                                             std::string& error, bool samples = true);

    // A clip of data/audio by name ("click" reads data/audio/click.wav, or click.ogg when there
    // is no .wav), loaded on first use and
    // kept. Null when the file is missing or damaged: with `error` given it says why, else one
    // error line per name is logged.
    static std::shared_ptr<AudioClip> Find(std::string_view name, std::string* error = nullptr);
    // Folder Find reads from (default "data/audio", relative to the working directory).
    static void SetDirectory(std::string directory);
    static const std::string& directory();
    // Whether Find decodes the samples (the default) or keeps only each clip's length, for a
    // run whose sound goes nowhere: sources still play, loop and end on time. A change drops
    // the clips found so far. AudioSystem::Install sets it.
    static void SetSamplesNeeded(bool needed);
    static bool samplesNeeded();

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Frames (samples per channel).
    int samples() const { return frames_; }
    // Seconds.
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.f; }
    const std::vector<int16_t>& data() const { return data_; }

    // Owned by the audio device that converted the clip; freed with the clip.
    mutable std::shared_ptr<void> deviceData;
    mutable uint64_t deviceSerial = 0;

private:
    AudioClip(std::string name, int frequency, int channels, int frames);
    static std::shared_ptr<AudioClip> DecodeVorbis(std::string name, const uint8_t* bytes,
                                                   size_t size, std::string& error);

    std::string name_;
    int frequency_;
    int channels_;
    int frames_;
    std::vector<int16_t> data_;
};

}  // namespace engine
