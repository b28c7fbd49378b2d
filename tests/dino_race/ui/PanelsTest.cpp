// The menu's settings panel and the panels' opening rules.
#include <gtest/gtest.h>

#include "dino_race/MainController.h"
#include "dino_race/SoundManager.h"
#include "dino_race/ui/PanelManager.h"
#include "dino_race/ui/UIManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/dino_race/ui/DinoUiFixture.h"

namespace {

using dinouitest::DinoUiTest;
using Panels = DinoUiTest;

// A missing source counts as not playing.
bool TapPlaying() {
    engine::AudioSource* s = SoundManager::Instance->GetAudioSource(SoundType::TapSound);
    return s && s->isPlaying();
}

// The cases share one scene and one store, so their order matters: the empty case expects the name
// that the case before it left behind.
TEST_F(Panels, TheNameFieldKeepsNineCharactersAndAnEmptyFieldKeepsTheName) {
    const struct {
        const char* typed;
        const char* shown;  // in the field and in the store after closing
    } cases[] = {
        {"Rexanne", "Rexanne"},
        {"Raptorking", "Raptorkin"},  // 10 becomes 9
        {"Trikeboss", "Trikeboss"},   // 9 stays whole
        {"", "Trikeboss"},            // empty: the name stays
        {"Dinosaurus Maximus", "Dinosauru"},
    };
    UseLevel({DinoType::Struthiomimus});
    Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(Tap(ui().settingsButton));
        // The panel grows from scale 0 when it opens, so the tap on its close button waits until
        // the animation is over.
        Seconds(0.6);
        ui().nameField->SetText(c.typed);
        ASSERT_TRUE(Tap(ui().closeSettingsButton));
        Seconds(0.5);
        EXPECT_FALSE(Shown(ui().settingsPanel));
        // For the empty case only the store and the label are compared, not the field's own text.
        if (*c.typed) {
            EXPECT_EQ(ui().nameField->text(), c.shown);
        }
        EXPECT_EQ(engine::PlayerPrefs::GetString(UIManager::kNameKey), c.shown);
        EXPECT_EQ(race().player->playerNameText->text, c.shown) << "the label over the racer";
    }
}

// The label over the player's racer: the stored name (the racer's own default without one),
// on its plate, in view during the race.
TEST_F(Panels, TheNameOverThePlayersRacer) {
    for (const char* stored : {"", "Rexanne"}) {
        SCOPED_TRACE(stored);
        // Stored before Load, because the new scene takes the label's text from the store. The
        // empty string stands for no name and leads to the default "player".
        engine::PlayerPrefs::SetString(UIManager::kNameKey, stored);
        UseLevel({DinoType::Struthiomimus});
        Load();
        Play();
        Frames(2);
        const engine::Text* name = race().player->playerNameText;
        ASSERT_NE(name, nullptr);
        const std::string expected = *stored ? stored : "player";
        // Checks every text under the label's parent, hidden ones included, so that none keeps an
        // old name.
        for (const engine::Text* t :
             name->transform()->parent()->gameObject()->GetComponentsInChildren<engine::Text>(true))
            EXPECT_EQ(t->text, expected);
        EXPECT_TRUE(Shown(name));
        // The default Load adds two computer racers, and those carry no name label.
        for (MainController* r : race().racers) {
            if (r != race().player) {
                EXPECT_EQ(r->playerNameText, nullptr);
            }
        }
    }
}

TEST_F(Panels, AnOpenPanelOpenedAgainNeitherReplaysTheTapSoundNorPausesAgain) {
    UseLevel({DinoType::Struthiomimus});
    Load();
    PanelManager* failed = ui().failedPanel;
    // The timing below needs a real delay: with 0 the pause would not come after the second
    // opening.
    ASSERT_GT(failed->pauseGameDelay, 0.f);
    failed->OpenPanel();
    EXPECT_TRUE(failed->isActive);
    EXPECT_TRUE(TapPlaying());
    // The sound must be over first, or a replay could not be told from the first tap still
    // playing.
    Seconds(0.5);  // the tap has ended
    ASSERT_FALSE(TapPlaying());
    failed->OpenPanel();
    EXPECT_FALSE(TapPlaying()) << "opening an open panel plays nothing";

    Seconds(failed->pauseGameDelay);  // one pause, at the first opening's delay
    ASSERT_EQ(engine::Time::timeScale(), 0.f);
    failed->SetPauseGame(false);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    // Longer than the delay, so a pause scheduled by the second opening would fall within this
    // wait and show as a time scale of 0.
    Seconds(failed->pauseGameDelay + 0.5);
    EXPECT_EQ(engine::Time::timeScale(), 1.f) << "the second opening scheduled no pause";

    failed->ClosePanel();
    EXPECT_TRUE(TapPlaying());
    Seconds(0.5);
    EXPECT_FALSE(Shown(failed));
    // Closing a closed panel still sets the time scale back.
    engine::Time::SetTimeScale(0.f);
    failed->ClosePanel();
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(Panels, AnOpenedPanelEndsWithItsContentVisibleAndTheBackgroundFaded) {
    UseLevel({DinoType::Struthiomimus});
    Load();
    PanelManager* settings = ui().settingsPanel;
    ASSERT_TRUE(Tap(ui().settingsButton));
    // Read right after the tap, before any further frame: the content starts from nothing.
    EXPECT_EQ(settings->mainPanelParent->transform()->localScale().x, 0.f);
    Seconds(0.15);
    const float mid = settings->mainPanelParent->transform()->localScale().x;
    // Only a lower bound, as the exact size partway depends on the animation's curve.
    EXPECT_GT(mid, 0.f);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(settings->mainPanelParent->transform()->localScale().x, 1.f);
    // The background ends at the panel's own fade value, which need not be fully opaque.
    EXPECT_FLOAT_EQ(settings->blackFadedBg->color.a, settings->bgFade);
    EXPECT_EQ(engine::Time::timeScale(), 1.f) << "the settings panel pauses nothing";
}

TEST_F(Panels, TogglesAreStoredAndDriveTheSoundService) {
    UseLevel({DinoType::Struthiomimus});
    Load();
    ASSERT_TRUE(Tap(ui().settingsButton));
    Seconds(0.6);
    SoundManager* sm = SoundManager::Instance;
    ASSERT_NE(sm, nullptr);
    EXPECT_TRUE(sm->musicAudioSource->isPlaying());
    EXPECT_FLOAT_EQ(sm->musicAudioSource->volume(), sm->musicVolume());

    ASSERT_TRUE(Tap(ui().musicToggle));
    // The fallback passed is 1, so a result of 0 proves that the toggle wrote its value.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(UIManager::kMusicKey, 1), 0);
    // Music is silenced through its volume while the effects use the mute flag, so the two are
    // checked differently.
    EXPECT_FLOAT_EQ(sm->musicAudioSource->volume(), 0.f);
    ASSERT_TRUE(Tap(ui().soundToggle));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(UIManager::kSoundKey, 1), 0);
    EXPECT_TRUE(sm->GetAudioSource(SoundType::TapSound)->mute());
    ASSERT_TRUE(Tap(ui().vibrationToggle));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(UIManager::kVibrationKey, 1), 0);

    // A new scene starts with what was stored, without flipping it.
    Load();
    // Read through Instance again rather than through sm, which was taken before the scene was
    // reloaded.
    EXPECT_FLOAT_EQ(SoundManager::Instance->musicAudioSource->volume(), 0.f);
    EXPECT_TRUE(SoundManager::Instance->GetAudioSource(SoundType::TapSound)->mute());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(UIManager::kMusicKey, 1), 0);
    ASSERT_TRUE(Tap(ui().settingsButton));
    Seconds(0.6);
    ASSERT_TRUE(Tap(ui().musicToggle));
    // Switching music back on restores the service's own volume, although this scene started with
    // it at 0.
    EXPECT_FLOAT_EQ(SoundManager::Instance->musicAudioSource->volume(),
                    SoundManager::Instance->musicVolume());
}

TEST_F(Panels, VersionAndFeedbackLink) {
    UseLevel({DinoType::Struthiomimus});
    Load();
    EXPECT_EQ(ui().ui->versionText->text, "Version: " + engine::Application::version());
    ASSERT_TRUE(Tap(ui().settingsButton));
    Seconds(0.6);
    // Capturing starts just before the tap, so the line found below comes from this button. A
    // headless run opens no mail program, which leaves the log as the evidence.
    engine::LogCapture log;
    ASSERT_TRUE(Tap(ui().feedbackButton));
    const std::string link = "mailto:" + ui().ui->contactMail + "?subject=&body=";
    EXPECT_EQ(ui().ui->FeedbackLink(), link);
    EXPECT_TRUE(engine::Application::IsOpenableURL(link));
    EXPECT_TRUE(log.Contains("Application.OpenURL (headless, not opened): " + link));
}

}  // namespace
