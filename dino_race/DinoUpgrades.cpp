/*
 * Keeps one saved level per species and turns a level into the player's speed factor. Levels are
 * clamped to 1..MaxLevel both when read and when written, so lowering the maximum takes effect on
 * the next read without rewriting what is stored.
 */
#include "dino_race/DinoUpgrades.h"

#include <algorithm>
#include <string>

#include "dino_race/DataManager.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/DinoStats.h"
#include "dino_race/LevelManager.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {
std::string Key(DinoType type) {
    return "DinoLevel_" + ToString(type);
}
}  // namespace

int DinoUpgrades::MaxLevel() {
    return DataManager::instance ? std::max(1, DataManager::instance->maxDinoLevels) : 10;
}

int DinoUpgrades::Level(DinoType type) {
    return std::clamp(engine::PlayerPrefs::GetInt(Key(type), 1), 1, MaxLevel());
}

void DinoUpgrades::SetLevel(DinoType type, int level) {
    engine::PlayerPrefs::SetInt(Key(type), std::clamp(level, 1, MaxLevel()));
}

std::vector<DinoType> DinoUpgrades::Unlocked() {
    std::vector<DinoType> out;
    if (!LevelManager::Instance) return out;
    const auto& levels = LevelManager::Instance->levels;
    // An empty level list makes the last index -1, so the loop below does not run and the result
    // is empty.
    const int last =
        std::min<int>(DinoProgress::LevelIndexer(), static_cast<int>(levels.size()) - 1);
    for (int i = 0; i <= last; ++i)
        for (DinoType t : levels[i].dinoTypes)
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}

float DinoUpgrades::SpeedModifier(const DinoStats& stats, int level) {
    return 1.f +
           stats.upgradeSpeedBonusPerLevel * static_cast<float>(std::clamp(level, 1, MaxLevel()));
}
