/*
 * Keeps each choice twice: in a static flag that outlives the scene and in an instance flag for
 * the panel now loaded. Awake copies switched-off statics into the instance, and each click
 * handler flips the instance flag, copies it back to the static and updates the toggle's look. The
 * music handler also starts or stops the background track.
 */
#include "boot/SettingsHandlerSOUND_HAPTICS.h"

#include "boot/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"

namespace {
const engine::StaticReset::Entry kReset{"SettingsHandlerSOUND_HAPTICS", [] {
                                            SettingsHandlerSOUND_HAPTICS::Sounds = true;
                                            SettingsHandlerSOUND_HAPTICS::Haptics = true;
                                            SettingsHandlerSOUND_HAPTICS::Music = true;
                                            SettingsHandlerSOUND_HAPTICS::instance = nullptr;
                                        }};

void ClickSound() {
    if (AudioManager::instance) AudioManager::instance->PlayButtonClickSfx();
}
}  // namespace

void SettingsHandlerSOUND_HAPTICS::ShowLook(engine::GameObject* toggle, bool on) {
    if (!toggle) return;
    engine::Transform* t = toggle->transform();
    // The two child checks are separate, so a toggle with a single child still shows or hides its
    // on look.
    if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(on);
    if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(!on);
}

void SettingsHandlerSOUND_HAPTICS::Awake() {
    // The newest panel takes over instance; OnDestroy clears it only if it still points to the
    // panel going away, so an old panel cannot erase its successor.
    instance = this;
    // Toggles whose flag is on keep their authored look.
    if (!Sounds) {
        gameSound = false;
        ShowLook(sound.get(), false);
    }
    if (!Haptics) {
        gameHaptic = false;
        ShowLook(haptic.get(), false);
    }
    if (!Music) {
        gameMusic = false;
        ShowLook(music.get(), false);
    }
}

void SettingsHandlerSOUND_HAPTICS::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SettingsHandlerSOUND_HAPTICS::SoundButttonClicked() {
    // Before the flag flips: heard when switching off, silent when switching on.
    ClickSound();
    gameSound = !gameSound;
    Sounds = gameSound;
    ShowLook(sound.get(), gameSound);
}

void SettingsHandlerSOUND_HAPTICS::HapticButttonClicked() {
    ClickSound();
    gameHaptic = !gameHaptic;
    Haptics = gameHaptic;
    ShowLook(haptic.get(), gameHaptic);
}

void SettingsHandlerSOUND_HAPTICS::MusicButttonClicked() {
    ClickSound();
    if (gameMusic) {
        gameMusic = false;
        Music = false;
        if (AudioManager::instance) AudioManager::instance->StopBgMusic();
        ShowLook(music.get(), false);
    } else {
        gameMusic = true;
        Music = true;
        // Both music flags are already true here, so a check of either one during this call lets
        // the track start.
        if (AudioManager::instance) AudioManager::instance->PlayBGMusic();
        ShowLook(music.get(), true);
    }
}
