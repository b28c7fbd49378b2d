#pragma once
// Every authored table of the dino race (data/dino/), loaded and checked together: species
// (tuning and speed tables), sprites, upgrade prices, segment templates, levels and the
// computer players' values. Each loader reads one parsed document, reports every problem with
// the file and JSON pointer and leaves its output unchanged on error; Load adds what only the
// whole set shows (a level naming a kind without a template or a species without a row, a
// level that cannot be finished with the species it offers).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dino_race/DataManager.h"
#include "dino_race/DinoDataSO.h"
#include "dino_race/DinoWorldLooks.h"
#include "dino_race/LevelDataSO.h"
#include "dino_race/PlatformDataSO.h"
#include "engine/data/DataErrors.h"

namespace engine {
class ContentSet;
}

struct DinoLevelTable {
    LevelShuffleType levelShuffleType = LevelShuffleType::Sequenced;
    int leveRewardValue = 0;
    std::vector<LevelDataSO> levels;
};

// The dino scene's tunables: the race camera's framing, the racers' lanes and start, the
// pop-up time of a new form and the music volume.
struct DinoSceneValues {
    float startDistance = 13.f, startHorizontalAngle = 18.f, startVerticleAngle = -35.f;
    engine::Vector2 distanceChangeMinMax{9.f, 13.f}, horizontalAnglesMinMax{18.f, 22.f},
        speedAnglesMinMax{-15.f, -10.f}, transitionSpeedMinMax{2.f, 25.f}, zMinMax{0.f, -2.f};
    engine::Vector3 constantOffset{0.f, 1.5f, 0.f};
    float newRotation = -15.f, yRotationSpeed = 0.8f, changeFactor = 0.6f, farClipPlane = 500.f;
    std::vector<float> lanes{-1.5f, -4.5f, 1.5f, 4.5f};  // player first
    float startZ = 4.f;
    float popingUpTime = 0.25f;  // seconds
    float musicVolume = 0.5f;
};

struct DinoAiValues {
    engine::Vector2 randomSwitchingTime{0.2f, 0.6f};  // seconds
    engine::Vector2 safeTime{3.f, 4.5f};              // seconds
    int computerRacers = 3;
    std::vector<std::string> names;  // candidate labels, unused by the race itself
};

bool LoadDinoData(const nlohmann::json& doc, const std::string& file, DinoDataSO& out,
                  engine::DataErrors& errors);
bool LoadDinoSprites(const nlohmann::json& doc, const std::string& file,
                     std::vector<DinoSpritesData>& out, engine::DataErrors& errors);
bool LoadDinoUpgradePrices(const nlohmann::json& doc, const std::string& file,
                           std::vector<DinoUpgradePrices>& out, engine::DataErrors& errors);
bool LoadPlatformData(const nlohmann::json& doc, const std::string& file, PlatformDataSO& out,
                      engine::DataErrors& errors);
bool LoadDinoLevels(const nlohmann::json& doc, const std::string& file, DinoLevelTable& out,
                    engine::DataErrors& errors);
bool LoadDinoAiValues(const nlohmann::json& doc, const std::string& file, DinoAiValues& out,
                      engine::DataErrors& errors);
bool LoadDinoSceneValues(const nlohmann::json& doc, const std::string& file, DinoSceneValues& out,
                         engine::DataErrors& errors);

struct DinoContent {
    DinoDataSO dinoData;
    std::vector<DinoSpritesData> sprites;
    std::vector<DinoUpgradePrices> prices;
    PlatformDataSO platforms;
    DinoLevelTable levels;
    DinoAiValues ai;
    DinoSceneValues scene;
    DinoWorldLooks world;  // drawn runs only: the race reads none of it

    // The checks across files, on tables already loaded; `dir` names the files in messages.
    static void CheckSet(const DinoContent& c, const std::string& dir, engine::DataErrors& errors);
    // Loads dir/species.json, sprites.json, prices.json, platforms.json, levels.json,
    // ai.json, scene.json and world.json; loads what it can even when a part fails. Returns
    // errors.ok().
    static bool Load(const std::string& dir, DinoContent& out, engine::DataErrors& errors);

    // Registers the eight tables with a content set ("dino.species", "dino.sprites",
    // "dino.prices", "dino.platforms", "dino.levels", "dino.ai", "dino.scene", "dino.world",
    // files under dino/);
    // the checks across them go through the set's name references.
    static void Register(engine::ContentSet& set);
    // The tables of a set that has loaded them.
    static DinoContent From(const engine::ContentSet& set);

    // The process's content: from the process content set once the dino tables are
    // registered and loaded there, else from <data dir>/dino (loaded once; problems are logged
    // once, and what loaded is used).
    static const DinoContent& Get();
    static const engine::DataErrors& Problems();
    // The data directory ("data"); the dino tables are in its dino/ folder.
    static void SetDataDir(const std::string& dir);
};
