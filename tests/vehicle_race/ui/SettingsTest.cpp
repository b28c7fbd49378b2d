// Sound, music and vibration toggles of the settings panel, tapped on screen, and what they
// let the scene's AudioManager and HapticsManager do.
#include <gtest/gtest.h>

#include "boot/AudioManager.h"
#include "boot/HapticsManager.h"
#include "boot/SettingsHandlerSOUND_HAPTICS.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "tests/vehicle_race/ui/RaceUiFixture.h"
#include "vehicle_race/ui/UiManager.h"

using raceuitest::RaceUiTest;

namespace {

using Settings = RaceUiTest;

// Relies on the child order under the toggle: child 0 is the on picture, child 1 the off picture.
// Exactly the first of the two must be active.
bool OnLook(engine::Component* toggle) {
    engine::Transform* t = toggle->transform();
    return t->GetChild(0)->gameObject()->activeSelf() &&
           !t->GetChild(1)->gameObject()->activeSelf();
}
// Not the negation of OnLook(): a toggle with both pictures active, or with neither, fails both
// helpers, so a half-switched look is caught.
bool OffLook(engine::Component* toggle) {
    engine::Transform* t = toggle->transform();
    return !t->GetChild(0)->gameObject()->activeSelf() &&
           t->GetChild(1)->gameObject()->activeSelf();
}

TEST_F(Settings, SoundToggleClicksOnlyWhenSwitchingOff) {
    LoadRace();
    AudioManager* audio = ui().audio;
    ASSERT_TRUE(Tap(ui().settingsButton));
    EXPECT_TRUE(Shown(manager().SettingsPanel));
    Seconds(1.0);  // the settings button's own click has ended
    // Clicks and one-shots share this source, so it has to be silent first; otherwise the settings
    // button's click would pass for the toggle's.
    ASSERT_FALSE(audio->audio->isPlaying());

    ASSERT_TRUE(Tap(ui().soundToggle));
    EXPECT_TRUE(audio->audio->isPlaying()) << "switching off is heard";
    // The choice lives in two places, the handler in this scene and a static flag, and one tap
    // must change both.
    EXPECT_FALSE(ui().settings->gameSound);
    EXPECT_FALSE(SettingsHandlerSOUND_HAPTICS::Sounds);
    EXPECT_TRUE(OffLook(ui().soundToggle));
    // Lets the switch-off click run out, or the silence checks below would hear it.
    Seconds(1.0);

    // Off: one-shots and the looping effects stay silent.
    audio->PlayButtonClickSfx();
    audio->PlayWinSound();
    audio->PlayCountingSound();
    audio->startVehicleRevealingSFX();
    EXPECT_FALSE(audio->audio->isPlaying());
    // The counting and reveal effects loop on this second source, so checking the one-shot source
    // alone would miss them.
    EXPECT_FALSE(audio->repeatingSource->isPlaying());

    ASSERT_TRUE(Tap(ui().soundToggle));
    EXPECT_FALSE(audio->audio->isPlaying()) << "switching on is silent";
    EXPECT_TRUE(ui().settings->gameSound);
    EXPECT_TRUE(OnLook(ui().soundToggle));
    audio->PlayWinSound();
    EXPECT_TRUE(audio->audio->isPlaying());
}

TEST_F(Settings, CountingStopsEvenWithSoundOff) {
    LoadRace();
    AudioManager* audio = ui().audio;
    audio->PlayCountingSound();
    ASSERT_TRUE(audio->repeatingSource->isPlaying());
    // The looping source serves more than one effect, so the clip shows which of them is running.
    ASSERT_EQ(audio->repeatingSource->clip(), audio->clips[AudioManager::kCounting]);
    // Called directly because the settings panel is not open here. The sound goes off while the
    // loop is already running, which is the case that could leave it stuck.
    ui().settings->SoundButttonClicked();
    audio->StopCountingSound();
    EXPECT_FALSE(audio->repeatingSource->isPlaying());
    // Stopping also disables the source component, not just its playback.
    EXPECT_FALSE(audio->repeatingSource->enabled());
}

TEST_F(Settings, MusicOffIsCarriedToTheNextSceneAndStopAlwaysWorks) {
    LoadRace();
    AudioManager* audio = ui().audio;
    // Started by hand, since the music otherwise begins with the race and no race is started in
    // this test.
    audio->PlayBGMusic();
    ASSERT_TRUE(audio->BgMusic->isPlaying());

    ASSERT_TRUE(Tap(ui().settingsButton));
    ASSERT_TRUE(Tap(ui().musicToggle));
    EXPECT_FALSE(audio->BgMusic->isPlaying());
    // This static flag outlives the scene, while the handler that was tapped does not; the next
    // scene's handler is expected to agree with it.
    EXPECT_FALSE(SettingsHandlerSOUND_HAPTICS::Music);
    EXPECT_TRUE(OffLook(ui().musicToggle));

    // The next race scene starts with music off, its toggle showing so, and nothing plays.
    // (A Ref, not the address: the new manager may be allocated where the old one was.)
    engine::Ref<AudioManager> previous(audio);
    LoadRace();
    ASSERT_FALSE(previous) << "the first race's audio manager went with its scene";
    // Fetched again because the old pointer refers to a destroyed manager after the reload.
    audio = ui().audio;
    EXPECT_FALSE(ui().settings->gameMusic);
    // Sound was left on, so it must come through on: the two choices are carried separately.
    EXPECT_TRUE(ui().settings->gameSound);
    EXPECT_TRUE(OffLook(ui().musicToggle));
    EXPECT_TRUE(OnLook(ui().soundToggle));
    audio->PlayBGMusic();
    audio->PlayMetaBg();
    EXPECT_FALSE(audio->BgMusic->isPlaying());

    // Back on: the music starts at once; stopping works whatever the toggle says.
    ui().settings->MusicButttonClicked();
    EXPECT_TRUE(audio->BgMusic->isPlaying());
    // Sets the field without a click, so the music keeps playing while the toggle says off.
    // StopBgMusic() then has to work in exactly that state.
    ui().settings->gameMusic = false;
    audio->StopBgMusic();
    EXPECT_FALSE(audio->BgMusic->isPlaying());
}

TEST_F(Settings, VibrationFollowsToggleAndPreference) {
    LoadRace();
    AudioManager* audio = ui().audio;
    ASSERT_NE(HapticsManager::inst, nullptr);
    audio->EnableHaptic();
    // The list gathers the length of each vibration in order, so a blocked call shows up as a list
    // that has not grown.
    EXPECT_EQ(vibrations, (std::vector<int64_t>{50}));

    ASSERT_TRUE(Tap(ui().settingsButton));
    ASSERT_TRUE(Tap(ui().hapticToggle));
    audio->EnableHaptic();
    EXPECT_EQ(vibrations.size(), 1u) << "vibration toggle off";
    // Switched back on, so that the silence in the next step can come only from the preference.
    ui().settings->HapticButttonClicked();

    engine::PlayerPrefs::SetInt("Vibration", 0);
    audio->EnableHaptic();
    // Asked for both through the audio manager and directly, so the preference has to hold on
    // either path.
    HapticsManager::inst->DoHaptics_Heavy();
    EXPECT_EQ(vibrations.size(), 1u) << "\"Vibration\" is not 1";
    engine::PlayerPrefs::SetInt("Vibration", 1);
    HapticsManager::inst->DoHaptics_Short();
    HapticsManager::inst->DoHaptics_Heavy();
    // 50 is left from the first call, 35 is the short and 60 the heavy one; the three blocked
    // calls in between added nothing.
    EXPECT_EQ(vibrations, (std::vector<int64_t>{50, 35, 60}));
}

TEST_F(Settings, OneHapticsManagerLivesThroughSceneChanges) {
    LoadRace();
    HapticsManager* first = HapticsManager::inst;
    ASSERT_NE(first, nullptr);
    LoadRace();
    Frames(1);
    EXPECT_EQ(HapticsManager::inst, first);
    EXPECT_FALSE(first->gameObject()->isDestroyed());
    int alive = 0;
    // Both scenes are searched, because a second manager could sit in the active scene while the
    // first lives in the persistent one. Objects already marked destroyed do not count.
    for (const auto& go : t.engine().persistentScene().objects())
        if (go->GetComponent<HapticsManager>() && !go->isDestroyed()) ++alive;
    for (const auto& go : t.engine().activeScene().objects())
        if (go->GetComponent<HapticsManager>() && !go->isDestroyed()) ++alive;
    EXPECT_EQ(alive, 1);
}

TEST_F(Settings, PrivacyPolicyOpensTheAddress) {
    LoadRace();
    // The opened address is looked for in the log, so the capture has to exist before the button
    // is tapped.
    engine::LogCapture log;
    ASSERT_TRUE(Tap(ui().settingsButton));
    ASSERT_TRUE(Tap(ui().privacyButton));
    EXPECT_TRUE(log.ContainsSubstring(UiManager::kPrivacyPolicyUrl));
    ASSERT_TRUE(Tap(ui().closeSettingsButton));
    EXPECT_FALSE(Shown(manager().SettingsPanel));
}

}  // namespace
