#pragma once
// Builds the whole dino race into a scene: the sound service, the data service, the race
// camera, the level manager (which builds the course when the scene starts), the player's
// racer and the computer racers, and with `autoplay` a bot for the player. The race runs with
// no interface; one publishes itself as DinoRaceInterface::current and wires its buttons to
// the refs returned here (the dino scene hands them to its extensions: SceneExtensions::
// Add<DinoRaceRefs>(SceneId::DinoRace, ...)).
#include <vector>

namespace engine {
class Scene;
}
class CameraController;
class DataManager;
class DinoAutoplay;
class LevelManager;
class MainController;
class SoundManager;
struct DinoContent;

struct DinoRaceOptions {
    bool autoplay = false;
    bool quitWhenDone = false;  // the bot ends the program after the result (headless runs)
    int computerRacers = -1;    // < 0: the count in ai.json
    bool testLevel = false;     // play `level` instead of the stored position
    int level = 0;
    const DinoContent* content = nullptr;  // null: DinoContent::Get()
};

// The race's objects, as the dino scene hands them to its extensions; an interface may set
// `bot->tapDino` so the bot taps its buttons.
struct DinoRaceRefs {
    DataManager* dataManager = nullptr;
    LevelManager* levelManager = nullptr;
    CameraController* camera = nullptr;
    SoundManager* sound = nullptr;  // the scene's copy (it removes itself when one exists)
    MainController* player = nullptr;
    std::vector<MainController*> racers;  // the player first
    DinoAutoplay* bot = nullptr;
    // The race is drawn (a window or a screenshot): an interface may add its looks and effects.
    // The race itself builds none of them.
    bool drawn = false;
};

DinoRaceRefs BuildDinoRace(engine::Scene& scene, const DinoRaceOptions& options = {});
