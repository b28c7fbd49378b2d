// Play, loop and stop rules of sound sources, on the null device of headless runs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Half a second of sound: 30 frames of the fixed 1/60 s step.
std::shared_ptr<AudioClip> HalfSecond(const char* name = "half") {
    // 4000 mono samples at 8000 Hz last 0.5 s.
    return std::make_shared<AudioClip>(name, 8000, 1, std::vector<int16_t>(4000, 1000));
}

// Gives each test its own engine, null device and half-second clip. Tests advance time through
// t.Frames and read the device's counters to see which voices were started and stopped.
class AudioSourceRules : public testing::Test {
protected:
    void SetUp() override {
        AudioSystem::Install(t.engine(), false);
        // Read only after Install, which puts the null device in place. The pointer is borrowed,
        // not owned. With another device the cast gives null, and the fatal check keeps the test
        // body from running.
        device = dynamic_cast<NullAudioDevice*>(&AudioDevice::Current());
        ASSERT_NE(device, nullptr);
    }
    AudioSource* MakeSource(bool playOnAwake, bool loop = false, bool active = true) {
        GameObject* go = GameObject::Create("Speaker");
        // The object stays inactive while the source is set up; otherwise the source could wake
        // before it has its clip, loop flag and playOnAwake value. The final SetActive is what
        // triggers play on awake.
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->SetLoop(loop);
        s->playOnAwake = playOnAwake;
        go->SetActive(active);
        return s;
    }
    // Declared first, so the engine is built before the other members and destroyed after them.
    testsupport::TestEngine t;
    NullAudioDevice* device = nullptr;
    std::shared_ptr<AudioClip> clip = HalfSecond();
};

TEST_F(AudioSourceRules, PlayOnAwakeStartsWhenEnabledAndEndsWithTheClip) {
    AudioSource* s = MakeSource(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(device->voicesStarted, 1);
    t.Frames(29);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 29 / 60.f, 1e-3f);
    t.Frames(1);
    EXPECT_FALSE(s->isPlaying());
    // The position returns to zero at the end of the clip instead of staying at 0.5 s.
    EXPECT_EQ(s->time(), 0.f);
}

TEST_F(AudioSourceRules, WithoutPlayOnAwakeOnlyPlayStarts) {
    AudioSource* s = MakeSource(false);
    EXPECT_FALSE(s->isPlaying());
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device->voicesStarted, 0);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceRules, ALoopPlaysUntilStoppedAndTurningLoopOffFinishesThePass) {
    AudioSource* s = MakeSource(true, true);
    t.Frames(200);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 20 / 60.f, 1e-3f);  // 200 frames = 6 passes + 20 frames
    s->SetLoop(false);
    // The pass is at frame 20 of 30 when looping is turned off, so it has 10 frames left: still
    // playing after 9, over after 1 more.
    t.Frames(9);
    EXPECT_TRUE(s->isPlaying());
    t.Frames(1);
    EXPECT_FALSE(s->isPlaying());

    s->SetLoop(true);  // a finished clip does not come back by looping
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device->voicesStopped, 2);  // the finished pass released its voice too
}

TEST_F(AudioSourceRules, DisablingStopsAndEnablingRestartsFromTheBeginning) {
    AudioSource* s = MakeSource(true, true);
    t.Frames(12);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Frames spent disabled leave no trace: the position afterwards is 0, neither the 12 frames
    // played before nor 17.
    t.Frames(5);
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.f, 1e-4f);
    s->gameObject()->SetActive(false);  // the object's state counts as well
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceRules, PlayRestartsTheClipAndAnotherClipStopsIt) {
    AudioSource* s = MakeSource(true);
    t.Frames(20);
    s->Play();
    EXPECT_NEAR(s->time(), 0.f, 1e-4f);
    t.Frames(20);
    EXPECT_TRUE(s->isPlaying());  // 40 frames after the first start, 20 after the second
    s->SetClip(HalfSecond("other"));
    EXPECT_FALSE(s->isPlaying());
    s->SetClip(nullptr);
    s->Play();  // nothing to play
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceRules, OneShotsOverlapAndStopEndsThemToo) {
    AudioSource* s = MakeSource(false);
    s->PlayOneShot(clip);
    t.Frames(15);
    s->PlayOneShot(clip, 0.5f);
    EXPECT_EQ(device->voicesStarted, 2);
    // The first one-shot ran from frame 0 to 30; the second started at 15 and ends at 45.
    // isPlaying covers one-shots even though the main clip never started.
    t.Frames(15);
    EXPECT_TRUE(s->isPlaying());  // the first ended, the second has 15 frames to go
    t.Frames(15);
    EXPECT_FALSE(s->isPlaying());

    s->PlayOneShot(clip);
    s->PlayOneShot(clip);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Only the two cut off by Stop are counted; the earlier one-shots that ran out by themselves
    // add nothing.
    EXPECT_EQ(device->voicesStopped, 2);

    // One-shots run beside the main clip without restarting it.
    s->Play();
    t.Frames(10);
    s->PlayOneShot(clip);
    // time() follows the main clip alone, so the new one-shot does not set it back to zero.
    EXPECT_NEAR(s->time(), 10 / 60.f, 1e-3f);
}

TEST_F(AudioSourceRules, ADisabledSourceRefusesToPlayWithAWarning) {
    AudioSource* s = MakeSource(true, false, false);
    LogCapture log;
    s->Play();
    s->PlayOneShot(clip);
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    // Play and the first PlayOneShot give one warning each. The null clip gets its own message
    // instead, although the source is disabled then too.
    EXPECT_EQ(log.Count("Can not play a disabled audio source"), 2u);
    EXPECT_TRUE(log.Contains("PlayOneShot was called with a null AudioClip."));
    EXPECT_EQ(device->voicesStarted, 0);
}

TEST_F(AudioSourceRules, SoundIgnoresTheTimeScaleButStopsWithTheApplication) {
    AudioSource* s = MakeSource(true);
    Time::SetTimeScale(0.f);
    t.Frames(20);
    EXPECT_NEAR(s->time(), 20 / 60.f, 1e-3f);
    // The time scale is static state, so it is put back to normal before the next steps.
    Time::SetTimeScale(1.f);

    t.engine().SetApplicationPause(true);
    // 100 frames would outlast the 30-frame clip three times over, yet the position moves only
    // from 20 to 21, by the one frame after resuming.
    t.Frames(100);
    EXPECT_TRUE(device->allPaused);
    t.engine().SetApplicationPause(false);
    t.Frames(1);
    EXPECT_FALSE(device->allPaused);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 21 / 60.f, 1e-3f);
}

TEST_F(AudioSourceRules, PauseHoldsThePositionAndDestroyingStopsEverything) {
    AudioSource* s = MakeSource(true);
    t.Frames(6);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Twice the clip's length passes while paused, and the source still resumes at frame 6.
    t.Frames(60);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 6 / 60.f, 1e-3f);

    s->PlayOneShot(clip);
    // Taken after the one-shot starts, so the difference of 2 is the main voice and the one-shot,
    // both ended by destroying the object. The count is read after a further frame has run.
    const int stoppedBefore = device->voicesStopped;
    Object::Destroy(s->gameObject());
    t.Frames(1);
    EXPECT_EQ(device->voicesStopped, stoppedBefore + 2);
}

TEST_F(AudioSourceRules, VolumeIsClampedAndMuteSilencesWithoutStopping) {
    AudioSource* s = MakeSource(true, true);
    s->SetVolume(3.f);
    EXPECT_EQ(s->volume(), 1.f);
    s->SetVolume(-1.f);
    EXPECT_EQ(s->volume(), 0.f);
    s->SetVolume(0.4f);
    s->SetMute(true);
    EXPECT_TRUE(s->isPlaying());
    // Muting leaves the stored volume alone, so unmuting has a value to return to.
    EXPECT_EQ(s->volume(), 0.4f);
}

}  // namespace
