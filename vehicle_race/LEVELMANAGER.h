#pragma once
// The race's level bookkeeping: which level is played (preferences "Level" and "LevelIndex"),
// the tutorial flag of the first four races, the course build from the level table, the win,
// level advance and the loader scene changes.
#include <vector>

#include "engine/core/Behaviour.h"
#include "vehicle_race/levelData.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class AIManager;
class GameDataManager;
class GameManager;
class RaceInterface;
class SimplePlatform;

class LEVELMANAGER : public engine::MonoBehaviour {
public:
    static inline LEVELMANAGER* Instance = nullptr;

    int totalLevels = 0;  // levels in the table (set from the table when left at 0)
    std::vector<AIManager*> aiManager;
    engine::Transform* levelTransform = nullptr;
    int level = 0;                                         // races won so far
    std::vector<engine::GameObject*> buttons;              // form buttons (ShapeButtonBase)
    std::vector<engine::GameObject*> speedUpgradeButtons;  // SpeedUpgradeButtonBase
    ::levelData levelData;
    bool testing = false;  // play the authored curLevel instead of the stored index
    int curLevel = 0;
    bool loadOnce = false;
    bool buttonDisabled = false;
    int playerPosition = 0;

    // Placed segments in course order, with where each starts (for the bot and the tools).
    struct PlacedSegment {
        SimplePlatform* platform = nullptr;
        PlatformTypes kind = PlatformTypes::Road_1;
        float startZ = 0.f;
        float endZ = 0.f;
    };
    std::vector<PlacedSegment> placed;
    bool courseBuilt() const { return built_; }

    static int levelNumber();  // preference "Level" (default 0)
    // `index` brought into 0..total-1 (wrapping, so -1 is the last level); 0 for an empty table.
    static int WrapLevelIndex(int index, int total);
    static void SetLevelNumber(int value);

    // Reads the win count and, unless testing, the stored level index into level and
    // curLevel (once; also called by Awake). `data` gives the table length when totalLevels
    // is left at 0.
    void ReadStoredLevel(const GameDataManager* data);
    // Builds the course of curLevel (once; also called by Start, with the published
    // singletons). The scene's builder calls it with its own objects before they are awake,
    // so a background load has the course ready before the switch: the segments, the
    // buttons the level shows, the opponents' forms and the level number.
    void BuildCourse(const GameDataManager& data, GameManager* race, RaceInterface* ui);
    void BuildCourse();
    void OnWin(int position);
    void GameFinished();
    void DisableButtons();
    void MoveCurrLevelToLevel(VehicleType type);
    void ReloadLevel();
    void loadMeta();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static constexpr const char* kLevelKey = "Level";

private:
    bool built_ = false;
    bool levelRead_ = false;
};
