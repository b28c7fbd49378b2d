#pragma once
// Chooses one level when the dino scene starts, builds its course (Start, the level's
// segments, End, each where the previous one ends), holds the race state and starts the race
// when the player taps play. Publishes `Instance` when created.
#include <string>
#include <vector>

#include "dino_race/DinoEnums.h"
#include "dino_race/LevelDataSO.h"
#include "engine/core/Behaviour.h"

class CameraController;

class LevelManager : public engine::MonoBehaviour {
public:
    static inline LevelManager* Instance = nullptr;

    LevelShuffleType levelShuffleType = LevelShuffleType::Sequenced;
    int leveRewardValue = 0;  // gold for a won race
    int testLevelIndex = 0;
    bool testLevel = false;  // play testLevelIndex instead of the stored position
    std::vector<LevelDataSO> levels;
    CameraController* cameraController = nullptr;  // found when created
    int lastLoadedUserLevel = 0;
    LevelSate currentLevelState = LevelSate::ToBeStarted;
    bool currentLevelLoaded = false;
    engine::GameObject* brokenPiecesContainer = nullptr;

    // Sequenced: the stored level position, wrapping after the last level (testLevel: the test
    // index); Random: a uniformly random level. An out-of-range shuffle type logs an error and
    // plays the first level.
    int LevelIndexerToLevID() const;
    void LoadLevel(int levIdIndex);
    // The play tap: the camera starts following, the state is InPlay and every racer runs.
    void StartGameplay();
    const LevelDataSO& CurrentLoadedLevelData() const;
    bool GameInPlay() const { return currentLevelState == LevelSate::InPlay; }
    int LastLoadedStageID() const { return _lastLoadedLevIndex + 1; }
    // Course progress of a world z, 0..1.
    float DistanceCoveredIn01(float zPos) const;
    float levelStartingZ() const { return _levelStartingZ; }
    float levelEndingZPos() const { return _levelEndingZPos; }

    // From the finish volume: stores the next level position and hands over to the interface;
    // without one, does what its win flow would (state Won, camera frozen, reward credited).
    void PlayerFinished(int playerRaceIndex);
    // From the player's death: the interface's failed panel, or the state Failed without one.
    void PlayerFailed();
    int lastFinishPosition() const { return _lastFinishPosition; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int _lastLoadedLevIndex = 0;
    float _levelStartingZ = 0.f;
    float _levelEndingZPos = 0.f;
    int _lastFinishPosition = 0;
    LevelDataSO _empty;
};
