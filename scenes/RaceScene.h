#pragma once
// Scene 1, the vehicle race: the race controller and data managers (GameManager before
// LEVELMANAGER), the player's racer and three computer racers with every form, the race camera
// following the player, the course of the current level and, with --autoplay, the bot. All of
// it is built by the builder, before any of it is awake: a background load has the whole race
// ready when it switches, and the race's first frame is an ordinary one. Its tunables come from RaceSceneSettings.
#include <vector>

#include "vehicle_race/GameDataManager.h"

namespace engine {
class GameObject;
struct LaunchOptions;
}  // namespace engine
class SceneBuild;
struct RaceSceneSettings;
class VehicleMainController;
class GameManager;
class CameraController;
class TutorialHandler;
class RaceAutoplay;
class RaceInterface;
struct NewLevelDataSO;

// What the race scene's build hands to its extensions (the race interface), after the racers,
// the camera and the data managers exist and before LEVELMANAGER is created, so an interface
// can publish itself first and hand back its buttons here.
struct RaceSceneRefs {
    GameManager* gameManager = nullptr;
    GameDataManager* gameDataManager = nullptr;
    VehicleMainController* player = nullptr;
    std::vector<VehicleMainController*> racers;  // the player first
    CameraController* camera = nullptr;
    TutorialHandler* tutorial = nullptr;
    RaceAutoplay* bot = nullptr;  // null unless --autoplay
    // Filled by an interface: itself, and its form and speed-upgrade buttons, in parallel,
    // hidden.
    RaceInterface* ui = nullptr;
    std::vector<engine::GameObject*> buttons;
    std::vector<engine::GameObject*> speedUpgradeButtons;
};

struct RaceSceneOptions {
    // What the program's command line asks of the race: the bot with --autoplay, and a
    // headless autoplayed run without a frame or time limit ends after the race.
    static RaceSceneOptions FromLaunch(const engine::LaunchOptions& launch);

    bool autoplay = false;
    bool quitWhenDone = false;  // the bot ends the program after the race (headless runs)
    int computerRacers = 3;     // at most as many as the settings place on the start line
    bool testing = false;       // play `level` instead of the stored index
    int level = 0;
    const NewLevelDataSO* levels = nullptr;  // another level table (tools, tests)
    // Other segment templates (tools, tests); null: the content set's.
    const std::vector<GameDataManager::PlatformTemplate>* templates = nullptr;
    int wins = -1;  // the win count ("Level") the race is played at; < 0: the store's
};

// The program's race: options from the build's launch options.
void BuildRaceScene(SceneBuild& build, const RaceSceneSettings& settings);
// Tools and tests choose the options.
void BuildRaceScene(SceneBuild& build, const RaceSceneSettings& settings,
                    const RaceSceneOptions& options);
