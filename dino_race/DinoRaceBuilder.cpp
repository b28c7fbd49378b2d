/*
 * Assembles a race by creating its objects in one pass and copying tuning from the content record
 * and the options into their fields. Services come first, then the camera, the level manager and
 * the racers; the camera gets its target only once the player's racer exists. Pointers to the main
 * objects are gathered in the returned refs, so callers need not search the scene.
 */
#include "dino_race/DinoRaceBuilder.h"

#include <algorithm>
#include <string>

#include "boot/CameraController.h"
#include "dino_race/DataManager.h"
#include "dino_race/DinoAutoplay.h"
#include "dino_race/DinoContent.h"
#include "dino_race/DinoLayers.h"
#include "dino_race/DinoRacerFactory.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

using namespace engine;

namespace {

// Clips of data/audio for each sound the dino race plays.
const std::pair<SoundType, const char*> kSounds[] = {
    {SoundType::ShiftingSound, "shifting"},
    {SoundType::TapSound, "tap"},
    {SoundType::WinSound, "win"},
    {SoundType::RockBreak, "rock_break"},
    {SoundType::TimberBreak, "timber_break"},
    {SoundType::CashCollection, "cash_collection"},
    {SoundType::counting, "counting"},
    {SoundType::BgMeta, "music_meta"},
    {SoundType::buildingUnlocked, "building_unlocked"},
    {SoundType::SkeetsGain, "skeets_gain"},
    {SoundType::RewardedBtn, "rewarded_enter"}};

// Puts every audio source on one object. Music and counting get looping sources, everything else
// plays once, and no source starts by itself.
SoundManager* BuildSound(Scene& scene, float musicVolume) {
    GameObject* go = GameObject::CreateIn(scene, "SoundManager");
    auto* sm = go->AddComponent<SoundManager>();
    auto source = [go](bool loop) {
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->SetLoop(loop);
        return s;
    };
    sm->musicAudioSource = source(true);
    sm->musicAudioSource->SetVolume(musicVolume);
    sm->CoundingSound = source(true);
    sm->OneShotSound = source(false);
    for (auto [type, clip] : kSounds) {
        SoundData d;
        d.soundType = type;
        d.clip = AudioClip::Find(clip);
        // Each sound has its own source with its clip already set, so playing one doesn't take
        // over the source of another.
        d.audioSource = source(false);
        d.audioSource->SetClip(d.clip);
        sm->soundDatas.push_back(d);
    }
    return sm;
}

}  // namespace

DinoRaceRefs BuildDinoRace(Scene& scene, const DinoRaceOptions& options) {
    // The content is held by reference and the data manager keeps addresses inside it, so a record
    // passed in the options must outlive the race, not just this call.
    const DinoContent& content = options.content ? *options.content : DinoContent::Get();
    // Lives until the function returns, so its scope covers each AddComponent below together with
    // the field writes that follow it.
    AwakeBatch batch;
    DinoRaceRefs refs;

    refs.sound = BuildSound(scene, content.scene.musicVolume);

    GameObject* dataGo = GameObject::CreateIn(scene, "DataManager");
    refs.dataManager = dataGo->AddComponent<DataManager>();
    refs.dataManager->dinoData = &content.dinoData;
    refs.dataManager->platformData = &content.platforms;
    refs.dataManager->dinoSpritesData = content.sprites;
    refs.dataManager->dinoUpgradePrices = content.prices;

    GameObject* sun = GameObject::CreateIn(scene, "Sun");
    sun->transform()->SetEulerAngles(Vector3(50.f, -30.f, 0.f));
    sun->AddComponent<Light>();

    GameObject* camGo = GameObject::CreateIn(scene, "Main Camera");
    camGo->tag = "MainCamera";
    const DinoSceneValues& sv = content.scene;
    camGo->AddComponent<Camera>()->farClipPlane = sv.farClipPlane;
    CameraController* cam = camGo->AddComponent<CameraController>();
    refs.camera = cam;
    cam->firstTouch = false;  // the play tap starts the follow
    cam->startDistance = sv.startDistance;
    cam->startHorizontalAngle = sv.startHorizontalAngle;
    cam->startVerticleAngle = sv.startVerticleAngle;
    cam->distanceChangeMinMax = sv.distanceChangeMinMax;
    cam->horizontalAnglesMinMax = sv.horizontalAnglesMinMax;
    cam->speedAnglesMinMax = sv.speedAnglesMinMax;
    cam->transitionSpeedMinMax = sv.transitionSpeedMinMax;
    cam->constantOffset = sv.constantOffset;
    cam->newLerpOfset = sv.constantOffset;
    cam->newRotation = sv.newRotation;
    cam->yRotationSpeed = sv.yRotationSpeed;
    cam->changeFactor = sv.changeFactor;
    cam->zMinMax = sv.zMinMax;

    // Before the racers: its Start builds the course they wait for.
    GameObject* levelGo = GameObject::CreateIn(scene, "LevelManager");
    refs.levelManager = levelGo->AddComponent<LevelManager>();
    LevelManager* lm = refs.levelManager;
    lm->levelShuffleType = content.levels.levelShuffleType;
    lm->leveRewardValue = content.levels.leveRewardValue;
    lm->levels = content.levels.levels;
    // With testLevel off, the level number is still handed over; the flag tells the level manager
    // which position to use.
    lm->testLevel = options.testLevel;
    lm->testLevelIndex = options.level;
    lm->cameraController = cam;

    GameObject* racersRoot = GameObject::CreateIn(scene, "Racers");
    // A negative option defers to the content's count, and the clamp covers both sources: -1 with
    // a content count of 5 gives 3 opponents, so at most four racers start. An explicit 0 is kept
    // and leaves the player alone.
    const int computers = std::clamp(
        options.computerRacers >= 0 ? options.computerRacers : content.ai.computerRacers, 0, 3);
    // Index 0 is the player, so the loop runs at least once and the player is first in
    // refs.racers.
    for (int i = 0; i <= computers; ++i) {
        DinoRacerSpec spec;
        spec.player = i == 0;
        spec.name = spec.player ? "Player" : "Opponent" + std::to_string(i);
        // Lanes missing from the content fall back one by one: with two lanes listed, racers 2 and
        // 3 take entries 2 and 3 of kLanes.
        const float lane =
            i < static_cast<int>(sv.lanes.size()) ? sv.lanes[i] : dino_layers::kLanes[i];
        spec.start = Vector3(lane, 0.05f, sv.startZ);
        spec.randomSwitchingTime = content.ai.randomSwitchingTime;
        // Opponents differ a little in how quickly they react.
        spec.randomSwitchingTime.x += 0.1f * static_cast<float>(i - 1);
        // Opponent 1 keeps the content's range, while opponent 3 gets 0.2 more on x and 0.3 more
        // on y. The player's index gives a negative shift, which has no effect because the factory
        // passes these times only to computer racers.
        spec.randomSwitchingTime.y += 0.15f * static_cast<float>(i - 1);
        spec.safeTime = content.ai.safeTime;
        MainController* racer = BuildDinoRacer(spec, racersRoot->transform());
        racer->popingUpTime = sv.popingUpTime;
        refs.racers.push_back(racer);
        if (spec.player) refs.player = racer;
    }
    // Has to follow the loop, which is where refs.player is set.
    cam->target = refs.player->transform();

    // Without autoplay refs.bot stays null, so users of the refs must check it.
    if (options.autoplay) {
        GameObject* botGo = GameObject::CreateIn(scene, "DinoAutoplay");
        refs.bot = botGo->AddComponent<DinoAutoplay>();
        refs.bot->player = refs.player;
        refs.bot->quitWhenDone = options.quitWhenDone;
    }
    return refs;
}
