/*
 * Routes static sound calls to the one live instance, which Awake installs in Instance and
 * OnDestroy clears. Clips and sources are found by scanning soundDatas for the SoundType. Music,
 * counting and one-shots have a source of their own on the component, while PlaySound uses the
 * source named in the table entry.
 */
#include "dino_race/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"

namespace {
engine::StaticReset::Entry g_reset{"SoundManager", [] { SoundManager::Instance = nullptr; }};
}

void SoundManager::Awake() {
    if (Instance && Instance != this) {
        // Instance still belongs to the first service, so this flag keeps the copy's Start off the
        // music source.
        _duplicate = true;
        Destroy(gameObject());
        return;
    }
    Instance = this;
    if (!gameObject()->transform()->parent()) DontDestroyOnLoad(gameObject());
    // Taken before PlayBG can change it. EnableMusic(true) returns to this level, not to PlayBG's:
    // 0.6 here and 0.3 from PlayBG gives 0.6.
    _musicVol = musicAudioSource ? musicAudioSource->volume() : 1.f;
}

void SoundManager::Start() {
    if (!_duplicate && musicAudioSource) musicAudioSource->SetLoop(true);
}

void SoundManager::OnDestroy() {
    // A copy being destroyed must leave the first service's pointer alone.
    if (Instance == this) Instance = nullptr;
}

std::shared_ptr<engine::AudioClip> SoundManager::GetClip(SoundType type) const {
    for (const SoundData& d : soundDatas)
        if (d.soundType == type) return d.clip;
    return nullptr;
}

engine::AudioSource* SoundManager::GetAudioSource(SoundType type) const {
    for (const SoundData& d : soundDatas)
        if (d.soundType == type) return d.audioSource;
    return nullptr;
}

void SoundManager::PlaySound(SoundType type) {
    if (!Instance) return;
    engine::AudioSource* src = Instance->GetAudioSource(type);
    if (!src || src->isPlaying()) return;
    // An entry without a clip leaves the source's own clip in place.
    if (auto clip = Instance->GetClip(type); clip && src->clip() != clip) src->SetClip(clip);
    src->Play();
}

void SoundManager::PlayOnShot(SoundType type, float vol) {
    if (!Instance || !Instance->OneShotSound) return;
    auto clip = Instance->GetClip(type);
    if (!clip) return;
    // The volume goes with this shot, not with the next one.
    Instance->OneShotSound->SetVolume(vol);
    Instance->OneShotSound->PlayOneShot(clip);
}

void SoundManager::PlayBG(SoundType type, float vol) {
    if (!Instance || !Instance->musicAudioSource) return;
    engine::AudioSource* music = Instance->musicAudioSource;
    music->SetVolume(vol);
    music->SetClip(Instance->GetClip(type));
    music->Play();
}

void SoundManager::StopBG() {
    if (Instance && Instance->musicAudioSource) Instance->musicAudioSource->Stop();
}

void SoundManager::PlayCounting(float vol) {
    if (!Instance || !Instance->CoundingSound) return;
    engine::AudioSource* src = Instance->CoundingSound;
    // A repeated call leaves the running loop and its volume as they are.
    if (src->isPlaying()) return;
    src->SetClip(Instance->GetClip(SoundType::counting));
    src->SetVolume(vol);
    src->SetLoop(true);
    src->Play();
}

void SoundManager::StopCounting() {
    if (Instance && Instance->CoundingSound) Instance->CoundingSound->Stop();
}

void SoundManager::EnableMusic(bool on) {
    if (!Instance || !Instance->musicAudioSource) return;
    Instance->musicAudioSource->SetVolume(on ? Instance->_musicVol : 0.f);
}
