/*
 * Assembles the vehicle race from three inputs: the shared content with its levels and platforms,
 * the settings with start places, tints and camera framing, and the options of a single run.
 * Pointers to the main objects collect in a RaceSceneRefs, which goes to the extensions and comes
 * back with the interface and its buttons. The level manager is created after that, because it
 * takes those buttons and builds the course from the same refs. The shorter overload only turns
 * the launch options into run options.
 */
#include "scenes/RaceScene.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "boot/CameraController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTextures.h"
#include "engine/render/Light.h"
#include "engine/render/ScreenEffects.h"
#include "scenes/RaceSceneSettings.h"
#include "scenes/SceneBuild.h"
#include "vehicle_race/AIManager.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/RaceAutoplay.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/RaceVisuals.h"
#include "vehicle_race/RaceWorld.h"
#include "vehicle_race/RacerFactory.h"
#include "vehicle_race/TutorialHandler.h"
#include "vehicle_race/VehicleDataSO.h"
#include "vehicle_race/VehicleMainController.h"

using namespace engine;

RaceSceneOptions RaceSceneOptions::FromLaunch(const LaunchOptions& launch) {
    RaceSceneOptions o;
    o.autoplay = launch.autoplay;
    o.quitWhenDone = launch.autoplay && launch.headless && !launch.frames && !launch.seconds;
    return o;
}

void BuildRaceScene(SceneBuild& build, const RaceSceneSettings& settings) {
    BuildRaceScene(build, settings, RaceSceneOptions::FromLaunch(build.launch()));
}

void BuildRaceScene(SceneBuild& build, const RaceSceneSettings& settings,
                    const RaceSceneOptions& options) {
    const RaceContent& content = RaceContent::Get();
    // Declared ahead of the first object and held to the end of the function, so the fields set
    // below are in place before the objects wake.
    AwakeBatch batch;
    RaceSceneRefs refs;

    GameObject* managers = build.Create("GameManager");
    refs.gameManager = managers->AddComponent<GameManager>();
    GameObject* dataGo = build.Create("GameDataManager");
    refs.gameDataManager = dataGo->AddComponent<GameDataManager>();
    refs.gameDataManager->vehicleData = &VehicleDataSO::Shared();
    // This one choice feeds both the data manager and the level count further down, so the two
    // agree on the table. The data manager keeps a pointer, so a table passed in the options must
    // outlive the scene.
    const NewLevelDataSO* levels = options.levels ? options.levels : &content.levels;
    refs.gameDataManager->levelData = levels;
    refs.gameDataManager->platforms = options.templates ? *options.templates : content.platforms;

    GameObject* tutorialGo = build.Create("TutorialHandler");
    refs.tutorial = tutorialGo->AddComponent<TutorialHandler>();
    // Set by hand here, ahead of the racers and the extensions, so code they run can already find
    // the tutorial through it.
    TutorialHandler::instance = refs.tutorial;

    GameObject* sun = build.Create("Sun");
    sun->transform()->SetEulerAngles(settings.sunRotation);
    sun->AddComponent<Light>();

    // Racers are built under this root, so they land in this scene too.
    GameObject* racersRoot = build.Create("Racers");
    // Keeps the index into settings.opponents in range: with three opponents in the settings, a
    // request for 5 gives 3 and a request for -1 gives 0.
    const int opponents =
        std::clamp(options.computerRacers, 0, static_cast<int>(settings.opponents.size()));
    std::vector<AIManager*> brains;
    // The inclusive bound leaves index 0 for the player, so the body runs even with no opponents
    // and refs.player is set. Computer racer i takes opponents[i - 1]; with three of them the
    // names run from Opponent1 to Opponent3.
    for (int i = 0; i <= opponents; ++i) {
        const RaceSceneSettings::Racer& tune = i == 0 ? settings.player : settings.opponents[i - 1];
        RacerSpec spec;
        spec.player = i == 0;
        spec.name = spec.player ? "Player" : "Opponent" + std::to_string(i);
        spec.start = tune.start;
        spec.tint = tune.tint;
        if (!spec.player) {
            spec.minDelay = tune.minDelay;
            spec.maxDelay = tune.maxDelay;
            spec.names = settings.opponentNames;
        }
        VehicleMainController* racer = BuildRacer(spec, racersRoot->transform());
        racer->tutorialHandler = refs.tutorial;
        refs.racers.push_back(racer);
        if (spec.player) refs.player = racer;
        // Collects the racers that carry an AIManager, in start order; the level manager receives
        // this list below.
        if (auto* brain = racer->GetComponent<AIManager>()) brains.push_back(brain);
    }
    refs.gameManager->vehicleMainControllers = refs.racers;

    const RaceSceneSettings::Camera& framing = settings.camera;
    GameObject* camGo = build.Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<Camera>()->farClipPlane = framing.farClipPlane;
    // Contact shadows from the depth, outlines from the normals: on request only, since with
    // software OpenGL they take the frame well past its budget (README, Frame cost).
    if (RaceVisualsWanted() && std::getenv("MORPHWAY_SCREEN_EFFECTS")) {
        camGo->AddComponent<CameraDepthTexture>();
        camGo->AddComponent<CameraNormalsTexture>();
        camGo->AddComponent<ScreenEffects>();
    }
    refs.camera = camGo->AddComponent<CameraController>();
    CameraController* cam = refs.camera;
    // Needs the player built by the loop above, so the camera cannot be set up earlier.
    cam->target = refs.player->transform();
    cam->firstTouch = true;  // the race scene's camera follows from the first frame
    cam->startDistance = framing.startDistance;
    cam->startHorizontalAngle = framing.startHorizontalAngle;
    cam->startVerticleAngle = framing.startVerticleAngle;
    cam->distanceChangeMinMax = framing.distanceChangeMinMax;
    cam->horizontalAnglesMinMax = framing.horizontalAnglesMinMax;
    cam->speedAnglesMinMax = framing.speedAnglesMinMax;
    cam->constantOffset = framing.constantOffset;
    cam->newLerpOfset = framing.newLerpOfset;
    cam->newRotation = framing.newRotation;
    cam->yRotationSpeed = framing.yRotationSpeed;
    cam->changeFactor = framing.changeFactor;
    cam->zMinMax = framing.zMinMax;

    if (options.autoplay) {
        GameObject* botGo = build.Create("Autoplay");
        refs.bot = botGo->AddComponent<RaceAutoplay>();
        refs.bot->player = refs.player;
        refs.bot->quitWhenDone = options.quitWhenDone;
    }

    // Must run before the level manager is filled in: refs.ui, refs.buttons and
    // refs.speedUpgradeButtons are read only after this call, and stay null or empty when no
    // extension sets them.
    build.RunExtensions(refs);

    GameObject* levelRoot = build.Create("Level");
    GameObject* levelGo = build.Create("LEVELMANAGER");
    auto* lm = levelGo->AddComponent<LEVELMANAGER>();
    lm->totalLevels = static_cast<int>(levels->Data.size());
    lm->aiManager = brains;
    lm->levelTransform = levelRoot->transform();
    lm->buttons = refs.buttons;
    lm->speedUpgradeButtons = refs.speedUpgradeButtons;
    // The test flag and the requested level go in before the stored level is read.
    lm->testing = options.testing;
    lm->curLevel = options.level;
    lm->ReadStoredLevel(refs.gameDataManager);
    // Has to follow ReadStoredLevel, so that the requested win count has the last word. Zero is a
    // valid request and replaces the stored count, while the default of -1 keeps it.
    if (options.wins >= 0) lm->level = options.wins;
    // Comes after the level table, the buttons and the level fields are all set, since the course
    // is built from them here.
    lm->BuildCourse(*refs.gameDataManager, refs.gameManager, refs.ui);

    // The land, water, hills and props around the course, once the course is built.
    if (RaceVisualsWanted()) build.Create("World")->AddComponent<RaceWorld>();
}
