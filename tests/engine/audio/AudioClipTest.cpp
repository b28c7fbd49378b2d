// Decoding WAV files: the formats the clips come in, and damaged files that must fail clearly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "tests/support/TestEngine.h"

using engine::AudioClip;

namespace {

// Appends the low byte first, since RIFF stores its numbers little-endian: 0x1234 becomes 34 12.
// Shifting and masking give the same bytes on a host of either byte order.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 255);
    b.push_back(v >> 8);
}
// Same order as Put16, over four bytes: 22050 is 0x5622 and is written as 22 56 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 255);
}
// Copies exactly four characters and no terminator, so a tag must have at least four. That is why
// "fmt " carries a trailing space.
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// The defaults describe a well-formed mono 16-bit PCM file at 22050 Hz, so a case names only what
// differs. The cases use designated initializers, which must follow declaration order; moving a
// field here can stop them compiling.
struct WavSpec {
    uint16_t format = 1, channels = 1, bits = 16;
    uint32_t rate = 22050;
    std::vector<uint8_t> data;
    bool fmt = true, dataChunk = true;
    uint32_t dataSizeOverride = 0;  // a size larger than the bytes present (truncated file)
    bool extraChunk = false;        // an odd-sized chunk before "data" (padding byte)
};

// Writes the file front to back from the spec without checking it, so a test can ask for
// contradictory or incomplete files. Each optional chunk is simply left out when its flag is off.
std::vector<uint8_t> Wav(const WavSpec& s) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // patched below
    PutTag(b, "WAVE");
    if (s.fmt) {
        PutTag(b, "fmt ");
        Put32(b, 16);
        Put16(b, s.format);
        Put16(b, s.channels);
        Put32(b, s.rate);
        // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 22050 * 2 * 16 /
        // 8 = 88200 and 2 * 16 / 8 = 4.
        Put32(b, s.rate * s.channels * s.bits / 8);
        Put16(b, static_cast<uint16_t>(s.channels * s.bits / 8));
        Put16(b, s.bits);
    }
    if (s.extraChunk) {
        PutTag(b, "LIST");
        // The size says 3 although four bytes follow: RIFF pads chunks to an even length and does
        // not count the pad. A reader that advances by 3 lands on the zero byte and misses the
        // "data" tag.
        Put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    if (s.dataChunk) {
        PutTag(b, "data");
        // The override changes only the stated size, never the bytes written. Zero means the true
        // size is used.
        Put32(b, s.dataSizeOverride ? s.dataSizeOverride : static_cast<uint32_t>(s.data.size()));
        b.insert(b.end(), s.data.begin(), s.data.end());
    }
    // The RIFF size leaves out the tag and the size field itself, hence the 8. Three 16-bit
    // samples make a 50-byte file with 42 stored here. It can only be filled in once all chunks
    // are written.
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// The cast keeps the two's complement bits: -200 becomes 0xFF38 and is stored as 38 FF.
std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> v) {
    std::vector<uint8_t> b;
    for (int16_t s : v) Put16(b, static_cast<uint16_t>(s));
    return b;
}

TEST(AudioClipDecode, ReadsTheSupportedFormats) {
    struct Case {
        const char* name;
        WavSpec spec;
        int channels, frames;
        // Despite its name this is the whole expected sample vector, interleaved by channel; it is
        // compared for equality with the clip's data.
        std::vector<int16_t> first;
    };
    float half = 0.5f, minusOne = -1.f, tooLoud = 3.f;
    std::vector<uint8_t> floats(12);
    // The raw bytes of three floats stand in for the data chunk: one inside the range, one at
    // negative full scale and one beyond the range.
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &minusOne, 4);
    std::memcpy(floats.data() + 8, &tooLoud, 4);
    // Expected values by format: 8-bit samples lose the 128 offset and move up 8 bits, so 255
    // gives 127 * 256 = 32512 and 0 gives -32768. Floats scale by 32767 and drop the fraction, so
    // 0.5 gives 16383 and -1 gives -32767, while 3.0 is held at 32767. Three stereo samples hold
    // one whole frame, so the third is lost.
    const Case cases[] = {
        {"16-bit mono", {.data = Pcm16({100, -200, 32767})}, 1, 3, {100, -200, 32767}},
        {"16-bit stereo", {.channels = 2, .data = Pcm16({1, 2, 3, 4})}, 2, 2, {1, 2, 3, 4}},
        {"8-bit is centred on 128",
         {.bits = 8, .data = {128, 255, 0}},
         1,
         3,
         {0, 127 << 8, -32768}},
        {"float is scaled and clipped",
         {.format = 3, .bits = 32, .data = floats},
         1,
         3,
         {16383, -32767, 32767}},
        {"an odd chunk before the data is skipped",
         {.data = Pcm16({7, 8}), .extraChunk = true},
         1,
         2,
         {7, 8}},
        {"a size past the end reads what exists",
         {.data = Pcm16({5, 6}), .dataSizeOverride = 4000},
         1,
         2,
         {5, 6}},
        {"a half stereo frame is dropped", {.channels = 2, .data = Pcm16({1, 2, 3})}, 2, 1, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = Wav(c.spec);
        std::string error;
        auto clip = AudioClip::Decode("x", bytes.data(), bytes.size(), error);
        // A fatal check, because the lines below dereference the clip; a failure here also ends
        // the remaining cases.
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_EQ(clip->data(), c.first);
        // Length comes from frames, not from single samples: four stereo samples are 2 frames, so
        // 2 / 22050 s.
        EXPECT_FLOAT_EQ(clip->length(), c.frames / 22050.f);
        // A run without sound output keeps only the length: the same length.
        auto described = AudioClip::Decode("x", bytes.data(), bytes.size(), error, false);
        ASSERT_TRUE(described) << error;
        EXPECT_EQ(described->channels(), c.channels);
        EXPECT_EQ(described->samples(), c.frames);
        EXPECT_TRUE(described->data().empty());
    }
}

// Each case breaks one thing and expects no clip plus a message that contains the reason. Matching
// a part of the text leaves the rest of the message free to change.
TEST(AudioClipDecode, RefusesDamagedFilesWithAReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> notWave = Wav({.data = Pcm16({1})});
    // Offset 8 holds the form type, after the "RIFF" tag and the size. Only that is replaced, so
    // the leading tag still matches and the form type alone must cause the refusal.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE or Ogg Vorbis file"},
        {"another RIFF type", notWave, "not a RIFF/WAVE or Ogg Vorbis file"},
        {"no fmt chunk", Wav({.data = Pcm16({1}), .fmt = false}), "no fmt chunk"},
        {"no data chunk", Wav({.data = {}, .dataChunk = false}), "no data chunk"},
        {"three channels", Wav({.channels = 3, .data = Pcm16({1, 2, 3})}), "3 channels"},
        {"zero rate", Wav({.rate = 0, .data = Pcm16({1})}), "sample rate 0 Hz"},
        {"24-bit", Wav({.bits = 24, .data = {1, 2, 3}}),
         "unsupported sample format 1 with 24 bits"},
        {"compressed", Wav({.format = 2, .bits = 4, .data = {1}}), "unsupported sample format 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // For the "empty" case data() may be null with a size of 0, so the size has to be tested
        // before any byte is read.
        EXPECT_FALSE(AudioClip::Decode("x", c.bytes.data(), c.bytes.size(), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        std::string lengthOnly;
        EXPECT_FALSE(AudioClip::Decode("x", c.bytes.data(), c.bytes.size(), lengthOnly, false));
        // Leaving out the samples must not leave out the checks: both modes refuse the same files
        // in the same words.
        EXPECT_EQ(lengthOnly, error);
    }
    // A truncated header must not read past the buffer.
    auto good = Wav({.data = Pcm16({1, 2})});
    // The header takes 12 bytes for RIFF/WAVE, 24 for the fmt chunk and 8 for the data tag and
    // size, 44 in all, so each n cuts the file before its first sample.
    for (size_t n = 0; n < 44; ++n) {
        std::string error;
        AudioClip::Decode("x", good.data(), n, error);
    }
}

TEST(AudioClipFind, LoadsByNameOnceAndReportsMissingFilesOnce) {
    testsupport::TestEngine t;
    testsupport::TempDir dir;
    {
        auto bytes = Wav({.data = Pcm16({1, 2, 3, 4})});
        // The stream is a temporary, destroyed at the end of the statement; that flushes and
        // closes the file before Find opens it.
        std::ofstream(dir.File("beep.wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::ofstream(dir.File("broken.wav")) << "hello";
    }
    AudioClip::SetDirectory(dir.path());
    engine::LogCapture log;
    auto a = AudioClip::Find("beep");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name(), "beep");
    EXPECT_EQ(AudioClip::Find("beep"), a);  // cached: the same clip for every source

    // Two misses for the same name must leave a single log line, which the count below checks.
    EXPECT_FALSE(AudioClip::Find("nothing"));
    EXPECT_FALSE(AudioClip::Find("nothing"));
    EXPECT_EQ(
        log.Count("AudioClip: cannot load " + dir.File("nothing.wav") + ": cannot open the file"),
        1u);
    EXPECT_FALSE(AudioClip::Find("broken"));
    EXPECT_TRUE(log.Contains("AudioClip: cannot load " + dir.File("broken.wav") +
                             ": not a RIFF/WAVE or Ogg Vorbis file"));
    // A caller that asks for the reason gets it and no line.
    std::string error;
    // Drops the lines logged above, so that the empty log checked below speaks for this lookup
    // alone.
    log.Clear();
    EXPECT_FALSE(AudioClip::Find("../beep", &error));
    EXPECT_NE(error.find("not a clip name"), std::string::npos);
    EXPECT_TRUE(log.Texts().empty());
}

// A run whose sound goes nowhere (the null device) reads each clip's length, not its samples.
TEST(AudioClipFind, WithoutSoundOutputKeepsTheLengthOnly) {
    testsupport::TestEngine t;
    testsupport::TempDir dir;
    {
        auto bytes = Wav({.data = Pcm16({1, 2, 3, 4})});
        std::ofstream(dir.File("beep.wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    AudioClip::SetDirectory(dir.path());
    // Holding this clip matters for the comparison below: while it is alive, a newly created clip
    // cannot have the same address.
    auto decoded = AudioClip::Find("beep");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->data().size(), 4u);

    // Switches to running without sound output. From here the same name must yield a different
    // clip that has the length but no samples.
    engine::AudioSystem::Install(t.engine(), false);
    EXPECT_FALSE(AudioClip::samplesNeeded());
    auto described = AudioClip::Find("beep");
    ASSERT_TRUE(described);
    EXPECT_NE(described, decoded) << "clips found before the change are dropped";
    EXPECT_TRUE(described->data().empty());
    EXPECT_EQ(described->samples(), decoded->samples());
    EXPECT_FLOAT_EQ(described->length(), decoded->length());
}

// The committed clips: every file decodes, the ones the game plays by name exist, loops are
// long enough to loop and the music is music-length.
TEST(GeneratedClips, AllDecodeAndTheGamesNamesExist) {
    testsupport::TestEngine t;
    const std::string dir = testsupport::SourceDir() + "/data/audio";
    AudioClip::SetDirectory(dir);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".wav") continue;
        ++files;
        std::string error;
        // Load takes a full path and hands back the error, whereas Find, used further down, takes
        // a bare name within the directory.
        auto clip = AudioClip::Load(e.path().string(), error);
        ASSERT_TRUE(clip) << e.path() << ": " << error;
        EXPECT_GT(clip->length(), 0.04f) << e.path();
        int peak = 0;
        // Widened to int before taking the absolute value, as 32768, the magnitude of the lowest
        // sample, does not fit in int16_t.
        for (int16_t s : clip->data()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // 3000 is about 9% of the 16-bit full scale.
        EXPECT_GT(peak, 3000) << e.path() << " is silent";
    }
    // Without a minimum, an empty directory would pass, as the loop above would check nothing.
    EXPECT_GE(files, 20);
    for (const char* name :
         {"win", "click", "reward_coins", "vehicle_fill", "vehicle_unlock", "upgrade",
          "form_change", "counting", "building_unlocked", "rewarded_enter", "skeets_gain",
          "vehicle_reveal", "engine", "tap", "shifting", "cash_collection"})
        EXPECT_TRUE(AudioClip::Find(name)) << name;
    for (const char* name : {"music_race", "music_meta"}) {
        auto music = AudioClip::Find(name);
        ASSERT_TRUE(music) << name;
        EXPECT_GE(music->length(), 8.f) << name;
    }
}

}  // namespace

// The browser build ships its sounds as Ogg Vorbis. tone.ogg: 0.2 s of stereo at 22050 Hz, a
// 440 Hz tone on the left and a quieter 660 Hz on the right (oggenc, quality 0).
namespace {

// Stream buffer iterators read raw bytes without skipping whitespace. A file that cannot be opened
// gives an empty vector rather than an error, so the callers check the size first.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A relative path, resolved against the working directory of the test process, unlike the data
// directory above, which is built from SourceDir().
const char* kTone = "tests/engine/audio/tone.ogg";

TEST(AudioClipDecode, DecodesOggVorbis) {
    const auto bytes = ReadBytes(kTone);
    ASSERT_FALSE(bytes.empty()) << kTone;
    std::string error;
    auto clip = AudioClip::Decode("tone", bytes.data(), bytes.size(), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    // 0.2 s * 22050 Hz = 4410 frames; with two interleaved channels the data holds 8820 values.
    EXPECT_EQ(clip->samples(), 4410);
    ASSERT_EQ(clip->data().size(), 4410u * 2);
    // Loudness per channel: the left's tone is twice the right's.
    double left = 0, right = 0;
    // Steps one frame at a time: even indices are left samples, odd ones right.
    for (size_t i = 0; i < clip->data().size(); i += 2) {
        left += std::abs(clip->data()[i]);
        right += std::abs(clip->data()[i + 1]);
    }
    left /= 4410;
    right /= 4410;
    // The mean absolute value of a sine of amplitude A is 2A / pi, so 12000 gives about 7639. The
    // wide tolerance allows for lossy compression.
    EXPECT_NEAR(left, 12000 * 2 / 3.14159, 1500);
    EXPECT_NEAR(left / right, 2.0, 0.3);
    // Length-only decoding still decodes (an Ogg stream's length is known only at its end).
    auto described = AudioClip::Decode("tone", bytes.data(), bytes.size(), error, false);
    ASSERT_TRUE(described) << error;
    EXPECT_EQ(described->samples(), 4410);
}

TEST(AudioClipDecode, RefusesADamagedOggStream) {
    auto bytes = ReadBytes(kTone);
    // Guards the fixed offsets below: the cut at 60 bytes and the scrambled range up to byte 119.
    ASSERT_GT(bytes.size(), 200u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> scrambled = bytes;
    // XOR with a nonzero value changes each byte it touches. The first 30 bytes, with the "OggS"
    // magic, stay intact, so the data is still recognised as Ogg and fails later, in its headers.
    for (size_t i = 30; i < 120; ++i) scrambled[i] ^= 0x5A;  // the identification header
    const Case cases[] = {
        {"magic only", {'O', 'g', 'g', 'S'}},
        {"cut after the first page", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60)},
        {"scrambled headers", scrambled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(AudioClip::Decode("x", c.bytes.data(), c.bytes.size(), error));
        // Compared in full: wherever the stream breaks, the message is the same one, and it
        // differs from the message for data of an unknown type.
        EXPECT_EQ(error, "not a readable Ogg Vorbis stream");
    }
}

TEST(AudioClipFind, TakesTheOggWhenThereIsNoWav) {
    testsupport::TestEngine t;
    testsupport::TempDir dir;
    std::filesystem::copy_file(kTone, dir.File("music.ogg"));
    // The two files named "both" differ in length, 4410 frames in the Ogg and 4 in the WAV, so
    // samples() tells which one was loaded.
    std::filesystem::copy_file(kTone, dir.File("both.ogg"));
    {
        auto bytes = Wav({.data = Pcm16({1, 2, 3, 4})});
        std::ofstream(dir.File("both.wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    AudioClip::SetDirectory(dir.path());
    auto music = AudioClip::Find("music");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->samples(), 4410);
    auto both = AudioClip::Find("both");  // the .wav wins
    ASSERT_TRUE(both);
    EXPECT_EQ(both->samples(), 4);
    std::string error;
    EXPECT_FALSE(AudioClip::Find("absent", &error));
    // When neither file exists, the error names the .wav path.
    EXPECT_NE(error.find(dir.File("absent.wav")), std::string::npos) << error;
}

}  // namespace
