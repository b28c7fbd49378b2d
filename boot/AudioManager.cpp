/*
 * Decides which of the scene's sounds may play and puts them on three audio sources. Effects with
 * a clip index pass through one gate and one bounds check and go to the manager's own source as
 * one-shots. The reveal, fill and counting effects share a single looping source, so starting one
 * takes over from another. Music has its own source with its own switch. The clip lists must be
 * filled first: while they are empty, every request by index is dropped silently.
 */
#include "boot/AudioManager.h"

#include "boot/HapticsManager.h"
#include "boot/SettingsHandlerSOUND_HAPTICS.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"

namespace {
// Clears the static pointer, so a second run in the same process does not start with a manager of
// the first.
const engine::StaticReset::Entry kReset{"AudioManager", [] { AudioManager::instance = nullptr; }};

// Enables a source; one that is already enabled is restarted instead, since enabling it again
// would not start the clip that was just put on it.
void EnableAndPlay(engine::AudioSource* s) {
    if (s->enabled() && s->isActiveAndEnabled()) {
        // A source that is still playing is left alone, so repeated calls do not start its clip
        // over; callers that want a fresh start call Play themselves.
        if (!s->isPlaying()) s->Play();
    } else {
        s->SetEnabled(true);
    }
}
}  // namespace

void AudioManager::Awake() {
    instance = this;
    audio = GetComponent<engine::AudioSource>();
}

void AudioManager::OnDestroy() {
    // Clears the pointer only if it is still ours: when another manager has already run Awake, its
    // registration must survive this one's destruction.
    if (instance == this) instance = nullptr;
}

bool AudioManager::SoundOn() const {
    return settings ? settings->gameSound : SettingsHandlerSOUND_HAPTICS::Sounds;
}
bool AudioManager::MusicOn() const {
    return settings ? settings->gameMusic : SettingsHandlerSOUND_HAPTICS::Music;
}
bool AudioManager::HapticOn() const {
    return settings ? settings->gameHaptic : SettingsHandlerSOUND_HAPTICS::Haptics;
}

// Gives null for an index outside the list, which OneShot and StartLoop both treat as nothing to
// play.
std::shared_ptr<engine::AudioClip> AudioManager::ClipAt(int index) const {
    if (index < 0 || index >= static_cast<int>(clips.size())) return nullptr;
    return clips[index];
}

void AudioManager::OneShot(int index) {
    if (!SoundOn() || !audio || !audio->isActiveAndEnabled()) return;
    if (auto clip = ClipAt(index)) audio->PlayOneShot(clip);
}

void AudioManager::PlayWinSound() {
    OneShot(kWin);
}
void AudioManager::PlayButtonClickSfx() {
    OneShot(kButtonClick);
}
void AudioManager::PlayRewardedCoinsSfx() {
    OneShot(kRewardCoins);
}
void AudioManager::PlayVehicleUnlockSFX() {
    OneShot(kVehicleUnlock);
}
void AudioManager::PlayVehicleUpgradeSound() {
    OneShot(kVehicleUpgrade);
}
void AudioManager::PlayVehicleChangeSound() {
    OneShot(kVehicleChange);
}
void AudioManager::PlayBuildingUnlocked() {
    OneShot(kBuildingUnlocked);
}
void AudioManager::playRewardedBtnEnter() {
    OneShot(kRewardedButtonEnter);
}
void AudioManager::SkeetsGain() {
    OneShot(kSkeetsGain);
}
void AudioManager::PlayBallBreak() {
    OneShot(kBallBreak);
}

void AudioManager::StartLoop(const std::shared_ptr<engine::AudioClip>& clip, bool restart) {
    if (!repeatingSource || !clip) return;
    repeatingSource->SetClip(clip);
    EnableAndPlay(repeatingSource.get());
    // EnableAndPlay leaves a playing source as it is, so a restart needs this explicit Play; the
    // counting sound asks for it, the fill sound does not.
    if (restart && repeatingSource->isActiveAndEnabled()) repeatingSource->Play();
}

// Sets no clip of its own: it plays whatever the shared looping source holds at that moment.
void AudioManager::startVehicleRevealingSFX() {
    if (!SoundOn() || !repeatingSource) return;
    EnableAndPlay(repeatingSource.get());
}

void AudioManager::DisableVehicleRevealingSFX() {
    if (repeatingSource) repeatingSource->SetEnabled(false);
}

void AudioManager::StartVehicleFillSfx() {
    if (!SoundOn()) return;
    StartLoop(ClipAt(kVehicleFill), false);
}

void AudioManager::StopVehicleFillSfx() {
    if (repeatingSource) repeatingSource->SetEnabled(false);
}

void AudioManager::PlayCountingSound() {
    if (!SoundOn()) return;
    StartLoop(ClipAt(kCounting), true);
}

void AudioManager::StopCountingSound() {
    if (!repeatingSource) return;
    repeatingSource->SetEnabled(false);
    repeatingSource->Stop();
}

void AudioManager::PlayBGMusic() {
    if (!MusicOn() || !BgMusic || bgClips.empty()) return;
    // The upper bound must stay exclusive, as the result indexes bgClips directly. With the three
    // names of kMusicNames, picks 0 and 1 give music_race and 2 gives music_meta.
    const int pick = engine::Random::Range(0, static_cast<int>(bgClips.size()));
    BgMusic->SetClip(bgClips[pick]);
    EnableAndPlay(BgMusic.get());
}

void AudioManager::PlayMetaBg() {
    if (!MusicOn() || !BgMusic || static_cast<int>(bgClips.size()) <= kMetaMusic) return;
    BgMusic->SetClip(bgClips[kMetaMusic]);
    EnableAndPlay(BgMusic.get());
    // Music may already be playing when the town's clip is put on the source, and EnableAndPlay
    // would then not call Play.
    if (BgMusic->isActiveAndEnabled()) BgMusic->Play();
}

void AudioManager::StopBgMusic() {
    if (BgMusic) BgMusic->SetEnabled(false);
}

void AudioManager::EnableHaptic() {
    if (!HapticOn()) return;
    if (HapticsManager::inst) HapticsManager::inst->DoHaptics_Medium();
}

namespace {
// File names of data/audio, by Clip index; bgClips[kMetaMusic] is the town's music.
constexpr const char* kClipNames[AudioManager::kClipCount] = {
    "win",         "click",       "reward_coins", "vehicle_fill",      "vehicle_unlock",
    "upgrade",     "form_change", "counting",     "building_unlocked", "rewarded_enter",
    "skeets_gain", "ball_break"};
// Order matters: the entry at kMetaMusic (2) must remain the town's music.
constexpr const char* kMusicNames[] = {"music_race", "music_race", "music_meta"};
}  // namespace

// Clearing first keeps a second call from appending duplicates. The clips are pushed in name
// order, so each position matches its Clip value.
void AudioManager::LoadGameClips() {
    clips.clear();
    bgClips.clear();
    for (const char* name : kClipNames) clips.push_back(engine::AudioClip::Find(name));
    for (const char* name : kMusicNames) bgClips.push_back(engine::AudioClip::Find(name));
}
