/*
 * Turns WAV and Ogg Vorbis bytes into clips of interleaved 16-bit samples and keeps a cache of
 * them by name. Find builds a path from the folder and the name, Load reads that file whole, and
 * Decode picks the format from its first bytes, passing Ogg data on to DecodeVorbis. The folder,
 * the cache, the failed names and the sample mode are shared by the process under one mutex, which
 * Find releases while it reads and decodes. Changing the folder or the mode empties the cache,
 * because its entries depend on both.
 */
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/audio/StbVorbis.h"

namespace engine {
namespace {

std::mutex g_mutex;
std::string g_directory = "data/audio";
// Keyed by bare name, without folder or extension. std::less<> lets Find look up a string_view
// without building a string.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> g_clips;
// Names whose failure has been logged, so that a sound requested over and over logs one error
// line.
std::set<std::string, std::less<>> g_failed;
bool g_samplesNeeded = true;

StaticReset::Entry g_reset{"AudioClip", [] {
                               std::lock_guard lock(g_mutex);
                               g_directory = "data/audio";
                               g_clips.clear();
                               g_failed.clear();
                               g_samplesNeeded = true;
                           }};

// Little-endian, as RIFF stores it, read byte by byte so that neither alignment nor host byte
// order matters: 44 AC 00 00 (hex) gives 44100. The top byte is cast before its shift to keep it
// out of the sign bit of int.
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

// The frame count reads samples.size() before data_ takes the vector over; this holds because
// frames_ is declared before data_ in the class. Six stereo values make 3 frames.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      frequency_(frequency),
      channels_(channels),
      frames_(channels > 0 ? static_cast<int>(samples.size() / channels) : 0),
      data_(std::move(samples)) {}

// Length-only clip: data_ stays empty while samples() and length() still answer.
AudioClip::AudioClip(std::string name, int frequency, int channels, int frames)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), frames_(frames) {}

// Walks the RIFF chunks first and converts afterwards, so fmt and data may come in either order.
// Every null return sets `error`, which Find relies on.
std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, const uint8_t* bytes, size_t size,
                                             std::string& error, bool samples) {
    if (size >= 4 && std::memcmp(bytes, "OggS", 4) == 0)
        return DecodeVorbis(std::move(name), bytes, size, error);
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE or Ogg Vorbis file";
        return nullptr;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    // Null means no data chunk was seen. An empty data chunk still sets it and gives a clip of 0
    // frames.
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    bool haveFmt = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = bytes + pos;
        const uint32_t chunkSize = U32(chunk + 4);
        const size_t body = pos + 8;
        // Cannot wrap below zero: the loop condition guarantees that the 8 header bytes lie inside
        // the buffer.
        const size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) {
                error = "the fmt chunk is too short";
                return nullptr;
            }
            format = U16(bytes + body);
            channels = U16(bytes + body + 2);
            rate = U32(bytes + body + 4);
            bits = U16(bytes + body + 14);
            // The sub-format begins 24 bytes into the chunk body and its first two bytes carry the
            // format code, hence the 26 bytes required.
            if (format == 0xFFFE && chunkSize >= 26 && available >= 26)
                format = U16(bytes + body + 24);  // WAVE_FORMAT_EXTENSIBLE: the sub-format
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = bytes + body;
            // A writer that died before patching the size leaves it too large: use what exists.
            pcmSize = std::min<size_t>(chunkSize, available);
        }
        // A chunk that claims more than is left has no successor; stopping here also keeps `pos`
        // from being advanced by a bogus size.
        if (chunkSize > available) break;
        // RIFF pads chunks to an even length: a 5-byte body is followed by one pad byte, so the
        // next header is 6 bytes on.
        pos = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFmt) {
        error = "no fmt chunk";
        return nullptr;
    }
    if (!pcm) {
        error = "no data chunk";
        return nullptr;
    }
    // Must come before the divisions by `channels` below, which would fail on 0.
    if (channels < 1 || channels > 2) {
        error = std::to_string(channels) + " channels (1 or 2 are supported)";
        return nullptr;
    }
    if (rate < 1000 || rate > 192000) {
        error = "sample rate " + std::to_string(rate) + " Hz is out of range";
        return nullptr;
    }
    // Settled before the length-only return, so that bits / 8 is never 0 there. An unsupported
    // format goes on to the last else below and gets the same error with or without samples.
    const bool supported =
        (format == 1 && (bits == 16 || bits == 8)) || (format == 3 && bits == 32);
    if (supported && !samples) {
        // For 16-bit stereo, 8820 bytes are 4410 values, or 2205 frames.
        const size_t values = pcmSize / (bits / 8);
        // Plain new, because make_shared cannot reach the private constructor.
        return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), static_cast<int>(rate),
                                                        channels,
                                                        static_cast<int>(values / channels)));
    }
    std::vector<int16_t> out;
    if (format == 1 && bits == 16) {
        out.resize(pcmSize / 2);
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(U16(pcm + 2 * i));
    } else if (format == 1 && bits == 8) {
        out.resize(pcmSize);
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>((pcm[i] - 128) << 8);
    } else if (format == 3 && bits == 32) {
        out.resize(pcmSize / 4);
        for (size_t i = 0; i < out.size(); ++i) {
            uint32_t u = U32(pcm + 4 * i);
            float f;
            std::memcpy(&f, &u, 4);
            // NaN has to go before the clamp and the cast, since converting it to an integer is
            // undefined.
            if (!(f == f)) f = 0.f;  // NaN
            f = std::max(-1.f, std::min(1.f, f));
            // Scaling by 32767 keeps 1.0 within 16 bits; -1.0 becomes -32767.
            out[i] = static_cast<int16_t>(f * 32767.f);
        }
    } else {
        error = "unsupported sample format " + std::to_string(format) + " with " +
                std::to_string(bits) + " bits (16-bit or 8-bit PCM, 32-bit float)";
        return nullptr;
    }
    // Drops a partial last frame: 7 stereo values become 6.
    out.resize(out.size() - out.size() % channels);
    return std::make_shared<AudioClip>(std::move(name), static_cast<int>(rate), channels,
                                       std::move(out));
}

std::shared_ptr<AudioClip> AudioClip::DecodeVorbis(std::string name, const uint8_t* bytes,
                                                   size_t size, std::string& error) {
    // The decoder takes its length as an int, so a larger size would be cut by the cast.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "the Ogg file is too large";
        return nullptr;
    }
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes, static_cast<int>(size), &channels, &rate,
                                                &decoded);
    // stb_vorbis allocates the output with malloc; taking ownership at once frees it on every
    // return below.
    std::unique_ptr<short, decltype(&std::free)> owned(decoded, &std::free);
    if (frames < 0 || !decoded) {
        error = "not a readable Ogg Vorbis stream";
        return nullptr;
    }
    if (channels < 1 || channels > 2) {
        error = std::to_string(channels) + " channels (1 or 2 are supported)";
        return nullptr;
    }
    if (rate < 1000 || rate > 192000) {
        error = "sample rate " + std::to_string(rate) + " Hz is out of range";
        return nullptr;
    }
    // Decoded either way: the length is only known after decoding.
    std::vector<int16_t> out(decoded, decoded + static_cast<size_t>(frames) * channels);
    return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(out));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string& error,
                                           bool samples) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return nullptr;
    }
    // One read of the whole file: a byte-by-byte stream copy costs more than the decoding.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg gives -1 and leaves the buffer empty, as an empty file does; Decode then
    // rejects it for its size.
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read the file";
        return nullptr;
    }
    std::string name = path;
    // "data/audio/click.wav" becomes "click"; only the last extension is cut, so "step.1.ogg"
    // becomes "step.1".
    if (auto slash = name.find_last_of('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    return Decode(std::move(name), bytes.data(), bytes.size(), error, samples);
}

std::shared_ptr<AudioClip> AudioClip::Find(std::string_view name, std::string* error) {
    std::string path;
    bool samples = true;
    {
        // The lock covers only the lookup and the copies of the shared settings; the slow file
        // work below runs without it.
        std::lock_guard lock(g_mutex);
        samples = g_samplesNeeded;
        path = g_directory + "/" + std::string(name) + ".wav";
        // A build that ships its sounds compressed (the browser's) has only the .ogg.
        if (std::error_code ec; !std::filesystem::exists(path, ec)) {
            std::string ogg = g_directory + "/" + std::string(name) + ".ogg";
            if (std::filesystem::exists(ogg, ec)) path = std::move(ogg);
        }
        if (auto it = g_clips.find(name); it != g_clips.end()) return it->second;
        // A known failure ends here only for callers that want no reason. With `error` given the
        // file is tried again, so the text is fresh and a file added since can load.
        if (!error && g_failed.count(name)) return nullptr;
    }
    std::string why;
    // Empty names and names with a slash never reach Load, so `why` stays empty for them and gets
    // its text below.
    auto clip = name.empty() || name.find('/') != std::string_view::npos ? nullptr
                                                                         : Load(path, why, samples);
    if (!clip && why.empty()) why = "not a clip name";
    std::lock_guard lock(g_mutex);
    if (!clip) {
        const std::string message = "cannot load " + path + ": " + why;
        if (error)
            *error = message;
        else if (g_failed.emplace(name).second)
            Debug::LogError("AudioClip: " + message);
        return nullptr;
    }
    g_clips.emplace(std::string(name), clip);
    return clip;
}

void AudioClip::SetDirectory(std::string directory) {
    std::lock_guard lock(g_mutex);
    g_directory = std::move(directory);
    // The same name may mean another file in the new folder. Sources that hold an old clip keep it
    // alive through their own pointer.
    g_clips.clear();
    g_failed.clear();
}

void AudioClip::SetSamplesNeeded(bool needed) {
    std::lock_guard lock(g_mutex);
    // An unchanged mode must not throw away clips that are already decoded.
    if (needed == g_samplesNeeded) return;
    g_samplesNeeded = needed;
    g_clips.clear();
    g_failed.clear();
}

bool AudioClip::samplesNeeded() {
    std::lock_guard lock(g_mutex);
    return g_samplesNeeded;
}

const std::string& AudioClip::directory() {
    return g_directory;
}

}  // namespace engine
