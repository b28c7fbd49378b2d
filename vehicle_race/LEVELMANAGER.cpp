/*
 * Loads the stored progress, turns the current level's record into a placed course, and saves the
 * next level after a win. Awake or an early BuildCourse reads the progress, whichever comes first,
 * and the course is built once, so Start does nothing after an early build. Two numbers run side
 * by side: level counts wins and keeps growing, while curLevel is a table index that wraps round.
 * OnWin advances and stores both, then opens the finish panel after a delay.
 */
#include "vehicle_race/LEVELMANAGER.h"

#include <algorithm>
#include <climits>

#include "boot/GameServices.h"
#include "boot/PrefsManager.h"
#include "boot/SplashManager.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/data/Prefab.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vehicle_race/AIManager.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/RaceDifficulty.h"
#include "vehicle_race/RaceInterface.h"
#include "vehicle_race/ShapeButtonBase.h"
#include "vehicle_race/SimplePlatform.h"
#include "vehicle_race/SpeedUpgradeButtonBase.h"

namespace {
engine::StaticReset::Entry g_reset{"LEVELMANAGER", [] { LEVELMANAGER::Instance = nullptr; }};
}

int LEVELMANAGER::levelNumber() {
    return engine::PlayerPrefs::GetInt(kLevelKey, 0);
}
void LEVELMANAGER::SetLevelNumber(int value) {
    engine::PlayerPrefs::SetInt(kLevelKey, value);
}

int LEVELMANAGER::WrapLevelIndex(int index, int total) {
    if (total <= 0) return 0;
    // The remainder takes the sign of the index, hence the correction below: with 10 levels, 23
    // gives 3, and -1 gives -1 and then 9.
    const int r = index % total;  // no overflow for any int
    return r < 0 ? r + total : r;
}

void LEVELMANAGER::Awake() {
    Instance = this;
    ReadStoredLevel(GameDataManager::instance);
    // The flag is set only if the GameManager has already published its instance when this runs.
    if (level <= 3 && GameManager::instance) GameManager::instance->tutorial = true;
}

void LEVELMANAGER::ReadStoredLevel(const GameDataManager* data) {
    // Later calls must not read again, or they would overwrite a level that has been corrected or
    // changed since.
    if (levelRead_) return;
    levelRead_ = true;
    level = levelNumber();
    if (level < 0) {
        // A damaged store: a win count below zero would make every race a tutorial race.
        engine::Debug::LogWarning("LEVELMANAGER: stored Level " + std::to_string(level) +
                                  " is negative; counted as 0");
        level = 0;
    }
    if (!testing) curLevel = PrefsManager::LevelIndex();
    // A count authored above 0 wins over the table's own length.
    if (totalLevels <= 0 && data && data->levelData)
        totalLevels = static_cast<int>(data->levelData->Data.size());
    // With 10 levels a stored 12 becomes 2. Without a known level count there is no range to check
    // against, so the index stays as read.
    if (totalLevels > 0 && (curLevel < 0 || curLevel >= totalLevels)) {
        // A stored index from a longer table or a damaged store: play a level that exists, and
        // store it so the correction is made (and logged) once.
        const int wrapped = WrapLevelIndex(curLevel, totalLevels);
        engine::Debug::LogWarning("LEVELMANAGER: level index " + std::to_string(curLevel) +
                                  " is outside the table of " + std::to_string(totalLevels) +
                                  " levels; playing level " + std::to_string(wrapped));
        curLevel = wrapped;
        if (!testing) PrefsManager::SetLevelIndex(curLevel);
    }
}

void LEVELMANAGER::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LEVELMANAGER::Start() {
    BuildCourse();
}

void LEVELMANAGER::BuildCourse() {
    if (built_) return;
    if (!GameDataManager::instance) {
        // Marked as built even though nothing was, so the error is logged once and later calls
        // return at the top.
        built_ = true;
        engine::Debug::LogError("LEVELMANAGER: no GameDataManager; the course cannot be built");
        return;
    }
    BuildCourse(*GameDataManager::instance, GameManager::instance, RaceInterface::current);
}

void LEVELMANAGER::BuildCourse(const GameDataManager& data, GameManager* race, RaceInterface* ui) {
    if (built_) return;
    built_ = true;
    // Needed when the scene's builder calls this before Awake, since curLevel and level are used
    // below; after Awake it does nothing.
    ReadStoredLevel(&data);
    levelData = data.GetLevelData(curLevel);
    // Each segment is put where the previous one ended, so the order of the platforms list is the
    // order of the course.
    engine::Vector3 attach = engine::Vector3::zero();
    for (PlatformTypes kind : levelData.platforms) {
        const engine::Prefab* prefab = data.GetPlatform(kind);
        if (!prefab) {
            // A skipped segment leaves attach alone, so the next one closes the gap.
            engine::Debug::LogError("LEVELMANAGER: level " + std::to_string(curLevel) +
                                    ": no template for " + ToString(kind) + "; segment skipped");
            continue;
        }
        engine::GameObject* copy = engine::Instantiate(*prefab, levelTransform);
        copy->transform()->SetPosition(attach);
        auto* platform = copy->GetComponent<SimplePlatform>();
        const float startZ = attach.z;
        if (platform) {
            // The variant is set before the end point is read.
            platform->SetVariant(levelData.VarianType);
            attach = platform->EndPoint();
        } else {
            attach = engine::Vector3::zero();
        }
        // The platform pointer is null when the template has no SimplePlatform, so users of placed
        // must check it.
        placed.push_back({platform, kind, startZ, attach.z});
        // The racers' goal is the origin of the Finish segment, not its end point.
        if (kind == PlatformTypes::Finish && race) race->finishPos = copy->transform()->position();
    }
    // The scene's buttons are matched to the level's forms by type. The two button lists are
    // walked with one index, and the walk for a form ends at its first matching shape button, so
    // upgrade buttons further along are not reached for that form.
    for (VehicleType v : levelData.vehicles) {
        for (size_t k = 0; k < buttons.size(); ++k) {
            if (k < speedUpgradeButtons.size() && speedUpgradeButtons[k]) {
                auto* up = speedUpgradeButtons[k]->GetComponent<SpeedUpgradeButtonBase>();
                if (up && up->vehicleType == v) speedUpgradeButtons[k]->SetActive(true);
            }
            auto* b = buttons[k] ? buttons[k]->GetComponent<ShapeButtonBase>() : nullptr;
            if (b && b->ButtonShape == v) {
                buttons[k]->SetActive(true);
                if (ui) ui->AddVehicleButton(b);
                break;
            }
        }
        // Every opponent is given each of the level's forms, in table order.
        for (AIManager* ai : aiManager)
            if (ai) ai->SetVehicle(v);
    }
    // The opponents react sooner the more races the player has won.
    if (const RaceDifficulty* difficulty = RaceDifficulty::Current()) {
        // The delays are multiplied in place, so a second pass would shrink or stretch them again;
        // the built_ check at the top prevents that. At a scale of 0.5, a delay range of 1 to 2
        // becomes 0.5 to 1.
        const float scale = difficulty->ReactionScaleFor(level);
        for (AIManager* ai : aiManager) {
            if (!ai) continue;
            ai->minDelay *= scale;
            ai->maxDelay *= scale;
        }
    }
    // Shown counting from 1: with no wins yet the player sees level 1.
    if (ui) ui->SetLevel(level < INT_MAX ? level + 1 : level);
}

void LEVELMANAGER::OnWin(int position) {
    // Only the first call counts, so a repeated win cannot advance the level twice.
    if (loadOnce) return;
    // Reported before curLevel moves on, so it names the level just played, counted from 1.
    if (level < totalLevels + 1) GameServices::TrackLevelComplete(curLevel + 1);
    if (level < INT_MAX) level += 1;  // the win count saturates rather than wrapping
    playerPosition = position;
    loadOnce = true;
    // With 10 levels, 4 becomes 5, and 9 becomes 10 and then 0 below. Wrapping first also keeps
    // the addition from overflowing on an extreme index.
    curLevel = WrapLevelIndex(curLevel, totalLevels) + 1;
    if (curLevel >= totalLevels) curLevel = 0;
    PrefsManager::SetLevelIndex(curLevel);
    SetLevelNumber(level);
    for (engine::GameObject* b : buttons)
        if (b) b->SetActive(false);
    Invoke("GameFinished", 2.f, [this] { GameFinished(); });
    GameServices::SetPlayIdleInterstitial(true);
}

void LEVELMANAGER::GameFinished() {
    if (RaceInterface::current) RaceInterface::current->OpenGameFinishPanel(playerPosition);
}

void LEVELMANAGER::DisableButtons() {
    buttonDisabled = true;
    for (engine::GameObject* b : buttons)
        if (b) b->SetActive(false);
}

// Jumps to the first level whose vehicles include the type and stores that index; if no level has
// it, nothing changes. The course already built stays as it is.
void LEVELMANAGER::MoveCurrLevelToLevel(VehicleType type) {
    GameDataManager* data = GameDataManager::instance;
    if (!data || !data->levelData) return;
    const auto& table = data->levelData->Data;
    for (size_t i = 0; i < table.size(); ++i) {
        engine::Debug::Log(ToString(type) + "data: " + std::to_string(i));
        for (VehicleType v : table[i].vehicles) engine::Debug::Log("vehicle: " + ToString(v));
        if (std::find(table[i].vehicles.begin(), table[i].vehicles.end(), type) !=
            table[i].vehicles.end()) {
            curLevel = static_cast<int>(i);
            PrefsManager::SetLevelIndex(curLevel);
            return;
        }
    }
}

void LEVELMANAGER::ReloadLevel() {
    SplashManager::LoadThroughLoader(SceneId::VehicleRace);
    GameServices::PlayInterstitialAd("retry");
}

void LEVELMANAGER::loadMeta() {
    SplashManager::LoadThroughLoader(SceneId::Town);
}
