// The SDL2_mixer output, opened on SDL's "dummy" driver (it mixes in real time but plays to
// nothing), so the conversion and channel bookkeeping run against the real library.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerAudioDevice.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(MixerAudioDevice, ConvertsClipsAndIgnoresStaleVoices) {
    testsupport::TestEngine t;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto device = MixerAudioDevice::Open(error);
    if (!device) GTEST_SKIP() << "no SDL dummy audio driver: " << error;

    // Mono 8 kHz in, the device's 44.1 kHz stereo out.
    auto clip = std::make_shared<AudioClip>("tone", 8000, 1, std::vector<int16_t>(8000, 2000));
    AudioVoice a = device->Play(clip, true, 0.5f);
    ASSERT_TRUE(a.valid());
    EXPECT_TRUE(clip->deviceData);
    EXPECT_EQ(Mix_Volume(a.channel, -1), MIX_MAX_VOLUME / 2);
    device->Stop(a);
    EXPECT_EQ(Mix_Playing(a.channel), 0);

    AudioVoice b = device->Play(clip, true, 1.f);
    ASSERT_TRUE(b.valid());
    EXPECT_NE(a.token, b.token);
    device->Stop(a);  // a's channel may now be b's: the stale id must not stop it
    device->SetVolume(a, 0.f);
    EXPECT_EQ(Mix_Playing(b.channel), 1);
    EXPECT_EQ(Mix_Volume(b.channel, -1), MIX_MAX_VOLUME);

    device->PauseAll(true);
    EXPECT_EQ(Mix_Paused(b.channel), 1);
    device->PauseAll(false);
    EXPECT_EQ(Mix_Paused(b.channel), 0);

    // Every channel busy: the next voice is refused, not an error.
    std::vector<AudioVoice> voices;
    for (int i = 0; i < MixerAudioDevice::kChannels + 2; ++i)
        voices.push_back(device->Play(clip, true, 1.f));
    EXPECT_FALSE(voices.back().valid());
    device.reset();
    // The clip outlives the device; freeing its converted copy later must be safe.
    clip.reset();
}
