#pragma once
// Sound of a scene: one-shot effects, the looping reveal / fill / counting effects and the
// background music, each gated by the scene's settings panel (sound or music toggle), plus the
// medium vibration gated by its vibration toggle. One per scene; `instance` is the live one.
//
// Sources start their clip when enabled (playOnAwake) and go silent when disabled.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class SettingsHandlerSOUND_HAPTICS;

class AudioManager : public engine::MonoBehaviour {
public:
    // Meaning of each entry of `clips`.
    enum Clip : int {
        kWin = 0,
        kButtonClick = 1,
        kRewardCoins = 2,
        kVehicleFill = 3,
        kVehicleUnlock = 4,
        kVehicleUpgrade = 5,
        kVehicleChange = 6,
        kCounting = 7,
        kBuildingUnlocked = 8,
        kRewardedButtonEnter = 9,
        kSkeetsGain = 10,
        kBallBreak = 11,
        kClipCount = 12,
    };
    static constexpr int kMetaMusic = 2;  // index in bgClips

    // Fills `clips` (by Clip index) and `bgClips` with the game's sounds of data/audio, so every
    // scene that has an AudioManager plays the same effects.
    void LoadGameClips();

    engine::Ref<SettingsHandlerSOUND_HAPTICS> settings;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    std::vector<std::shared_ptr<engine::AudioClip>> bgClips;
    engine::Ref<engine::AudioSource> repeatingSource;  // holds the reveal clip as authored
    engine::Ref<engine::AudioSource> BgMusic;
    engine::Ref<engine::AudioSource> audio;  // the manager's own source, for one-shots

    static inline AudioManager* instance = nullptr;

    void PlayWinSound();
    void PlayButtonClickSfx();
    void PlayRewardedCoinsSfx();
    void PlayVehicleUnlockSFX();
    void PlayVehicleUpgradeSound();
    void PlayVehicleChangeSound();
    void PlayBuildingUnlocked();
    void playRewardedBtnEnter();
    void SkeetsGain();
    void PlayBallBreak();

    void startVehicleRevealingSFX();
    void DisableVehicleRevealingSFX();
    void StartVehicleFillSfx();
    void StopVehicleFillSfx();
    void PlayCountingSound();
    void StopCountingSound();

    void PlayBGMusic();
    void PlayMetaBg();
    void StopBgMusic();  // not gated: always silences the music

    void EnableHaptic();

    void Awake() override;
    void OnDestroy() override;

private:
    // The panel's flags, or the carried static flags when the scene has no panel.
    bool SoundOn() const;
    bool MusicOn() const;
    bool HapticOn() const;
    void OneShot(int index);
    // Puts `clip` on the looping source and makes it play.
    void StartLoop(const std::shared_ptr<engine::AudioClip>& clip, bool restart);
    std::shared_ptr<engine::AudioClip> ClipAt(int index) const;
};
