/*
 * Builds the course and carries the race from loading to its result. Start picks an index, and
 * LoadLevel chains the platforms and records the z span that DistanceCoveredIn01 measures against.
 * Racers poll currentLevelLoaded before they set themselves up, so it turns true last.
 * StartGameplay opens the run gate shared by the racers, and PlayerFinished or PlayerFailed takes
 * the outcome, handing it to the interface when there is one.
 */
#include "dino_race/LevelManager.h"

#include <algorithm>

#include "boot/CameraController.h"
#include "dino_race/DataManager.h"
#include "dino_race/DinoController.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/DinoRaceInterface.h"
#include "dino_race/MainController.h"
#include "dino_race/PlatformDataSO.h"
#include "dino_race/PlatformHandler.h"
#include "dino_race/SoundManager.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

using engine::GameObject;

void LevelManager::Awake() {
    Instance = this;
    cameraController = CameraController::inst;
}

void LevelManager::OnDestroy() {
    // Cleared only while it still points here, so destroying an old manager leaves its successor's
    // pointer alone.
    if (Instance == this) Instance = nullptr;
}

void LevelManager::Start() {
    // Second try, for a camera controller that was not published yet when Awake ran.
    if (!cameraController) cameraController = CameraController::inst;
    currentLevelLoaded = false;
    lastLoadedUserLevel = DinoProgress::LevelIndexer();
    LoadLevel(LevelIndexerToLevID());
}

int LevelManager::LevelIndexerToLevID() const {
    const int n = static_cast<int>(levels.size());
    // Leaves before the modulo below could divide by zero. CurrentLoadedLevelData then yields the
    // empty level, and the course is just Start and End.
    if (n == 0) return 0;
    switch (levelShuffleType) {
        case LevelShuffleType::Sequenced:
            if (testLevel) return std::clamp(testLevelIndex, 0, n - 1);
            // With 5 levels, a stored position of 7 gives index 2.
            return DinoProgress::LevelIndexer() % n;
        case LevelShuffleType::Random:
            return engine::Random::Range(0, n);
    }
    engine::Debug::LogError("LevelManager: levelShuffleType " +
                            std::to_string(static_cast<int>(levelShuffleType)) +
                            " is out of range");
    return 0;
}

void LevelManager::LoadLevel(int levIdIndex) {
    // Set first, because CurrentLoadedLevelData below reads it to find the segments.
    _lastLoadedLevIndex = levIdIndex;
    // Hidden at once (its colliders leave the world now), freed at the end of the frame.
    if (GameObject* old = GameObject::FindWithTag("Level")) {
        // The old root exists until the end of the frame; without its tag, a search for "Level"
        // cannot return it in place of the new one.
        old->tag = "Untagged";
        old->SetActive(false);
        Destroy(old);
    }
    GameObject* level =
        GameObject::Create("Level_[id:" + std::to_string(levIdIndex) +
                           ",LevIndexer:" + std::to_string(DinoProgress::LevelIndexer()) + "]");
    level->transform()->SetParent(transform(), false);
    level->transform()->SetLocalPosition(engine::Vector3::zero());
    level->tag = "Level";

    std::vector<PlatformType> segments{PlatformType::Start};
    const LevelDataSO& data = CurrentLoadedLevelData();
    segments.insert(segments.end(), data.platformTypes.begin(), data.platformTypes.end());
    segments.push_back(PlatformType::End);

    engine::Vector3 p = engine::Vector3::zero();
    _levelStartingZ = p.z;
    const PlatformDataSO* catalogue =
        DataManager::instance ? DataManager::instance->platformData : nullptr;
    for (PlatformType type : segments) {
        const PlatformTemplate* t = catalogue ? catalogue->GetPlatform(type) : nullptr;
        if (!t) {
            // The loader refuses such data; a hand-built scene may still lack a template.
            engine::Debug::LogError("LevelManager: no template for " + ToString(type));
            // p stays as it was, so the next platform takes the skipped one's place and no gap
            // opens.
            continue;
        }
        PlatformHandler* copy = t->Instantiate(level->transform());
        copy->transform()->SetPosition(p);
        // Read after the move, since the end point depends on where the platform stands. If the
        // first two platforms are 20 and 30 long, the second starts at z 20 and the third at z 50.
        p = copy->EndingPos();
    }
    _levelEndingZPos = p.z;
    currentLevelLoaded = true;
}

void LevelManager::StartGameplay() {
    if (cameraController) cameraController->firstTouch = true;
    currentLevelState = LevelSate::InPlay;
    // A form's Initialize clears CanRun, so every racer is set up before the race runs.
    auto ready = [] {
        for (const MainController* r : MainController::All())
            if (!r->isInitialized) return false;
        return true;
    };
    // When all racers are set up, the gate opens within this call; otherwise the coroutine below
    // opens it as soon as the last one is ready.
    if (ready()) {
        DinoController::CanRun = true;
        return;
    }
    StartCoroutine([ready]() -> engine::Coroutine {
        co_await engine::WaitUntil(ready);
        DinoController::CanRun = true;
    });
}

const LevelDataSO& LevelManager::CurrentLoadedLevelData() const {
    // An index outside the list gets the member _empty, so the returned reference stays valid and
    // callers need no null check.
    if (_lastLoadedLevIndex < 0 || _lastLoadedLevIndex >= static_cast<int>(levels.size()))
        return _empty;
    return levels[_lastLoadedLevIndex];
}

float LevelManager::DistanceCoveredIn01(float zPos) const {
    // A course without length would divide by zero. Otherwise, on a course from 0 to 200, z 50
    // gives 0.25 and z -10 is clamped to 0.
    if (_levelStartingZ == _levelEndingZPos) return 0.f;
    return std::clamp((zPos - _levelStartingZ) / (_levelEndingZPos - _levelStartingZ), 0.f, 1.f);
}

void LevelManager::PlayerFinished(int playerRaceIndex) {
    _lastFinishPosition = playerRaceIndex;
    // The next run plays the next level; the position wraps when it is read.
    DinoProgress::SetLevelIndexer(DinoProgress::LevelIndexer() + 1);
    if (DinoRaceInterface::current) {
        DinoRaceInterface::current->LevelEnded(playerRaceIndex);
        return;
    }
    SoundManager::PlaySound(SoundType::WinSound);
    currentLevelState = LevelSate::Won;
    CameraController::stopMovement = true;
    DinoProgress::AddGold(leveRewardValue);
    // LastLoadedStageID comes from the loaded index, not the position advanced above, so it still
    // names the level just played: index 2 logs as level 3.
    engine::Debug::Log("LevelManager: level " + std::to_string(LastLoadedStageID()) +
                       " finished in position " + std::to_string(playerRaceIndex));
}

// The stored level position is left alone here, so in sequence the same level comes up again.
void LevelManager::PlayerFailed() {
    if (DinoRaceInterface::current) {
        DinoRaceInterface::current->LevelFailed();
        return;
    }
    currentLevelState = LevelSate::Failed;
    engine::Debug::Log("LevelManager: level " + std::to_string(LastLoadedStageID()) + " failed");
}
