#pragma once
// Scene 1, the vehicle race: the race controller and data managers (GameManager before
// LEVELMANAGER), the player's racer and three computer racers with every form, the race camera
// following the player, the course of the current level (built when the scene starts) and,
// with --autoplay, the bot.
#include <vector>

namespace engine {
class Scene;
class GameObject;
}  // namespace engine
class VehicleMainController;
class GameManager;
class GameDataManager;
class CameraController;
class TutorialHandler;
class RaceAutoplay;
struct NewLevelDataSO;

// What the race scene's build hands to extensions (the race interface).
struct RaceSceneRefs {
    GameManager* gameManager = nullptr;
    GameDataManager* gameDataManager = nullptr;
    VehicleMainController* player = nullptr;
    std::vector<VehicleMainController*> racers;  // the player first
    CameraController* camera = nullptr;
    TutorialHandler* tutorial = nullptr;
    RaceAutoplay* bot = nullptr;  // null unless --autoplay
    // Filled by an interface: its form and speed-upgrade buttons, in parallel, hidden.
    std::vector<engine::GameObject*> buttons;
    std::vector<engine::GameObject*> speedUpgradeButtons;
};

struct RaceSceneOptions {
    bool autoplay = false;
    bool quitWhenDone = false;  // the bot ends the program after the race (headless runs)
    int computerRacers = 3;
    bool testing = false;  // play `level` instead of the stored index
    int level = 0;
    const NewLevelDataSO* levels = nullptr;  // another level table (tools, tests)
};

void BuildRaceScene(engine::Scene& scene);
void BuildRaceScene(engine::Scene& scene, const RaceSceneOptions& options);
