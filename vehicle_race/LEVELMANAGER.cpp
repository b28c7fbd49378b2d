#include "vehicle_race/LEVELMANAGER.h"

#include <algorithm>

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

void LEVELMANAGER::Awake() {
    Instance = this;
    level = levelNumber();
    if (!testing) curLevel = PrefsManager::LevelIndex();
    if (level <= 3 && GameManager::instance) GameManager::instance->tutorial = true;
    if (totalLevels <= 0 && GameDataManager::instance && GameDataManager::instance->levelData)
        totalLevels = static_cast<int>(GameDataManager::instance->levelData->Data.size());
}

void LEVELMANAGER::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LEVELMANAGER::Start() {
    BuildCourse();
}

void LEVELMANAGER::BuildCourse() {
    if (built_) return;
    built_ = true;
    GameDataManager* data = GameDataManager::instance;
    if (!data) {
        engine::Debug::LogError("LEVELMANAGER: no GameDataManager; the course cannot be built");
        return;
    }
    levelData = data->GetLevelData(curLevel);
    engine::Vector3 attach = engine::Vector3::zero();
    for (PlatformTypes kind : levelData.platforms) {
        const engine::Prefab* prefab = data->GetPlatform(kind);
        if (!prefab) {
            engine::Debug::LogError("LEVELMANAGER: level " + std::to_string(curLevel) +
                                    ": no template for " + ToString(kind) + "; segment skipped");
            continue;
        }
        engine::GameObject* copy = engine::Instantiate(*prefab, levelTransform);
        copy->transform()->SetPosition(attach);
        auto* platform = copy->GetComponent<SimplePlatform>();
        const float startZ = attach.z;
        if (platform) {
            platform->SetVariant(levelData.VarianType);
            attach = platform->EndPoint();
        } else {
            attach = engine::Vector3::zero();
        }
        placed.push_back({platform, kind, startZ, attach.z});
        if (kind == PlatformTypes::Finish && GameManager::instance)
            GameManager::instance->finishPos = copy->transform()->position();
    }
    RaceInterface* ui = RaceInterface::current;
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
        for (AIManager* ai : aiManager)
            if (ai) ai->SetVehicle(v);
    }
    if (ui) ui->SetLevel(level + 1);
}

void LEVELMANAGER::OnWin(int position) {
    if (loadOnce) return;
    if (level < totalLevels + 1) GameServices::TrackLevelComplete(curLevel + 1);
    level += 1;
    playerPosition = position;
    loadOnce = true;
    curLevel += 1;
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
