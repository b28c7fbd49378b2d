#pragma once
// The settings panel of a scene: three toggles (sound effects, vibration, music). The panel's
// flags gate every sound and vibration request of the scene (AudioManager); the static flags
// carry the choice to the next scene and start switched on in every new process. Nothing is
// stored in the preferences.
//
// Each toggle object has two child looks: child 0 = on, child 1 = off. Put the handler on an
// object that is active from the start (not inside the hidden panel), so that the flags are
// taken over from the static ones before anything plays.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

class SettingsHandlerSOUND_HAPTICS : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> sound;
    engine::Ref<engine::GameObject> haptic;
    engine::Ref<engine::GameObject> music;
    bool gameSound = true;
    bool gameHaptic = true;
    bool gameMusic = true;

    static inline bool Sounds = true;
    static inline bool Haptics = true;
    static inline bool Music = true;
    static inline SettingsHandlerSOUND_HAPTICS* instance = nullptr;

    // Bound to the three toggles.
    void SoundButttonClicked();
    void HapticButttonClicked();
    void MusicButttonClicked();

    void Awake() override;
    void OnDestroy() override;

    // Shows child 0 (on) or child 1 (off) of a toggle.
    static void ShowLook(engine::GameObject* toggle, bool on);
};
