/*
 * Linear look-ups in the species tables, reached through a shared pointer that Awake sets and
 * OnDestroy clears. Both look-ups stop at the first row for the species, so the order of rows
 * decides between duplicates.
 */
#include "dino_race/DataManager.h"

#include "engine/core/Debug.h"

void DataManager::Awake() {
    instance = this;
}

void DataManager::OnDestroy() {
    // Another manager may have taken the pointer over since; the test leaves that one in place.
    if (instance == this) instance = nullptr;
}

std::string DataManager::GetDinoSprite(DinoType type, DinoSpriteType spriteType) const {
    for (const DinoSpritesData& s : dinoSpritesData) {
        if (s.dinoType != type) continue;
        switch (spriteType) {
            case DinoSpriteType::Icon:
                return s.iconSprite;
            case DinoSpriteType::Silhouette:
                return s.progSilhouette;
            case DinoSpriteType::Progression:
                return s.progImage;
            case DinoSpriteType::UpgradeCard:
                return s.upgradeCardImage;
        }
        engine::Debug::LogError("DataManager: sprite type " +
                                std::to_string(static_cast<int>(spriteType)) + " not implemented");
        return {};
    }
    return {};
}

int DataManager::GetDinoUpgradePrice(DinoType type, int forUpgradeToLevel) const {
    for (const DinoUpgradePrices& p : dinoUpgradePrices) {
        if (p.dinoType != type) continue;
        if (p.upgradePrices.empty()) return 50;  // the loader refuses empty lists
        // With prices {10, 20, 30}, level 3 gives index 1 and 20; level 9 gives index 7, past the
        // end, and 30.
        const int i = forUpgradeToLevel - 2;
        if (i >= 0 && i < static_cast<int>(p.upgradePrices.size())) return p.upgradePrices[i];
        return p.upgradePrices.back();
    }
    return 50;
}
