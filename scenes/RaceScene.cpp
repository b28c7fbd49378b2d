#include "scenes/RaceScene.h"

#include <string>

#include "boot/CameraController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "scenes/SceneExtensions.h"
#include "vehicle_race/AIManager.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/RaceAutoplay.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/RaceLayers.h"
#include "vehicle_race/RacerFactory.h"
#include "vehicle_race/TutorialHandler.h"
#include "vehicle_race/VehicleDataSO.h"
#include "vehicle_race/VehicleMainController.h"

using namespace engine;

namespace {

const Color kRacerTints[4] = {Color::Hex(0xE94B3C), Color::Hex(0x3A7BF0), Color::Hex(0xF5C518),
                              Color::Hex(0x8E44AD)};
const char* kOpponentNames[] = {"Ava",  "Milo", "Zara", "Kenji", "Lena", "Omar",
                                "Ines", "Theo", "Rosa", "Nils",  "Maya", "Ravi"};

}  // namespace

void BuildRaceScene(Scene& scene) {
    RaceSceneOptions o;
    const LaunchOptions& launch = LaunchOptions::Current();
    o.autoplay = launch.autoplay;
    o.quitWhenDone = launch.autoplay && launch.headless && !launch.frames && !launch.seconds;
    BuildRaceScene(scene, o);
}

void BuildRaceScene(Scene& scene, const RaceSceneOptions& options) {
    const RaceContent& content = RaceContent::Get();
    AwakeBatch batch;
    RaceSceneRefs refs;

    GameObject* managers = GameObject::Create("GameManager");
    refs.gameManager = managers->AddComponent<GameManager>();
    GameObject* dataGo = GameObject::Create("GameDataManager");
    refs.gameDataManager = dataGo->AddComponent<GameDataManager>();
    refs.gameDataManager->vehicleData = &VehicleDataSO::Shared();
    const NewLevelDataSO* levels = options.levels ? options.levels : &content.levels;
    refs.gameDataManager->levelData = levels;
    refs.gameDataManager->platforms = content.platforms;

    GameObject* tutorialGo = GameObject::Create("TutorialHandler");
    refs.tutorial = tutorialGo->AddComponent<TutorialHandler>();
    TutorialHandler::instance = refs.tutorial;

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles(Vector3(50.f, -30.f, 0.f));
    sun->AddComponent<Light>();

    GameObject* racersRoot = GameObject::Create("Racers");
    const int count = 1 + std::max(0, std::min(options.computerRacers, 3));
    std::vector<AIManager*> brains;
    for (int i = 0; i < count; ++i) {
        RacerSpec spec;
        spec.player = i == 0;
        spec.name = spec.player ? "Player" : "Opponent" + std::to_string(i);
        spec.start = Vector3(race_layers::kLanes[i == 0 ? 1 : (i == 1 ? 0 : i)], 0.05f, 2.f);
        spec.tint = kRacerTints[i];
        // Opponents differ a little in how quickly they react.
        spec.minDelay = 0.35f + 0.1f * static_cast<float>(i);
        spec.maxDelay = 0.9f + 0.15f * static_cast<float>(i);
        for (const char* n : kOpponentNames) spec.names.push_back(n);
        VehicleMainController* racer = BuildRacer(spec, racersRoot->transform());
        racer->tutorialHandler = refs.tutorial;
        refs.racers.push_back(racer);
        if (spec.player) refs.player = racer;
        if (auto* brain = racer->GetComponent<AIManager>()) brains.push_back(brain);
    }
    refs.gameManager->vehicleMainControllers = refs.racers;

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<Camera>()->farClipPlane = 600.f;
    refs.camera = camGo->AddComponent<CameraController>();
    CameraController* cam = refs.camera;
    cam->target = refs.player->transform();
    cam->firstTouch = true;  // the race scene's camera follows from the first frame
    cam->startDistance = 16.f;
    cam->startHorizontalAngle = 22.f;
    cam->startVerticleAngle = -20.f;
    cam->distanceChangeMinMax = Vector2(12.f, 16.f);
    cam->horizontalAnglesMinMax = Vector2(20.f, 25.f);
    cam->speedAnglesMinMax = Vector2(-20.f, -15.f);
    cam->constantOffset = Vector3(0.f, 1.5f, 0.f);
    cam->newLerpOfset = Vector3(0.f, 1.5f, 0.f);
    cam->newRotation = -20.f;
    cam->yRotationSpeed = 0.8f;
    cam->changeFactor = 0.6f;
    cam->zMinMax = Vector2(0.f, 0.f);

    if (options.autoplay) {
        GameObject* botGo = GameObject::Create("Autoplay");
        refs.bot = botGo->AddComponent<RaceAutoplay>();
        refs.bot->player = refs.player;
        refs.bot->quitWhenDone = options.quitWhenDone;
    }

    SceneExtensions::RunRace(scene, refs);

    GameObject* levelRoot = GameObject::Create("Level");
    GameObject* levelGo = GameObject::Create("LEVELMANAGER");
    auto* lm = levelGo->AddComponent<LEVELMANAGER>();
    lm->totalLevels = static_cast<int>(levels->Data.size());
    lm->aiManager = brains;
    lm->levelTransform = levelRoot->transform();
    lm->buttons = refs.buttons;
    lm->speedUpgradeButtons = refs.speedUpgradeButtons;
    lm->testing = options.testing;
    lm->curLevel = options.level;
    (void)scene;
}
