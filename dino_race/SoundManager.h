#pragma once
// The dino race's sound service: effects and music from a table keyed by SoundType. The first
// service of the run survives scene loads; a later copy removes itself. Every static call does
// nothing while there is no service.
#include <memory>
#include <vector>

#include "dino_race/DinoEnums.h"
#include "engine/core/Behaviour.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

struct SoundData {
    SoundType soundType = SoundType::TapSound;
    engine::AudioSource* audioSource = nullptr;  // the source that plays it
    std::shared_ptr<engine::AudioClip> clip;
};

class SoundManager : public engine::MonoBehaviour {
public:
    static inline SoundManager* Instance = nullptr;

    engine::AudioSource* musicAudioSource = nullptr;  // background music, looping
    std::vector<SoundData> soundDatas;
    engine::AudioSource* CoundingSound = nullptr;  // the looping counting sound
    engine::AudioSource* OneShotSound = nullptr;   // overlapping one-shots

    // The source of that type, unless it is already playing.
    static void PlaySound(SoundType type);
    // That type's clip once on OneShotSound, at volume `vol` (0..1).
    static void PlayOnShot(SoundType type, float vol);
    static void PlayBG(SoundType type, float vol);
    static void StopBG();
    static void PlayCounting(float vol);
    static void StopCounting();
    // Music at its volume when the service was created, or silent.
    static void EnableMusic(bool on);
    static bool GetInstance() { return Instance != nullptr; }

    std::shared_ptr<engine::AudioClip> GetClip(SoundType type) const;
    engine::AudioSource* GetAudioSource(SoundType type) const;
    float musicVolume() const { return _musicVol; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    float _musicVol = 1.f;
    bool _duplicate = false;
};
