/*
 * Shows one species' upgrade on a card and carries out its purchase. Offers lists what can be
 * bought, SetData stores one such record on the card, and UpgradeDino leads to PerformUpgrade,
 * which works from the stored record. That record is a snapshot of level and price, so cards need
 * new ones once a level has changed.
 */
#include "dino_race/ui/DinoUpgradeCardHandler.h"

#include <algorithm>
#include <string>

#include "dino_race/DataManager.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/DinoUpgrades.h"
#include "dino_race/SoundManager.h"
#include "dino_race/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void DinoUpgradeCardHandler::SetData(const DinoUpgradeData& record) {
    gameObject()->SetActive(true);
    currentDinoUpgradeData = record;
    haveData = true;
    if (UIManager* ui = UIManager::instance) {
        auto& types = ui->_currentActivatedDinoTypes;
        // A species is listed once, however often its card is filled.
        if (std::find(types.begin(), types.end(), record.dinoType) == types.end())
            types.push_back(record.dinoType);
    }
    if (!_animate) {
        _animate = true;
        SetContent();
    }
}

void DinoUpgradeCardHandler::SetContent() {
    gameObject()->SetActive(true);
    if (dinoImage && DataManager::instance) {
        dinoImage->sprite = DataManager::instance->GetDinoSprite(currentDinoUpgradeData.dinoType,
                                                                 DinoSpriteType::UpgradeCard);
        // Has to follow the sprite change, as the native size is the sprite's.
        dinoImage->SetNativeSize();
    }
    if (levelText)
        levelText->text = "TO LEVEL " + std::to_string(currentDinoUpgradeData.currentLevel + 1);
    if (adButton) adButton->SetActive(false);
    if (priceUpgrButton) priceUpgrButton->SetActive(true);
    if (priceText) priceText->text = std::to_string(currentDinoUpgradeData.priceForNextUpgrade);
}

void DinoUpgradeCardHandler::UpgradeDino(bool watchAd) {
    if (!_isUpgrading) _isUpgrading = true;
    if (!watchAd) PerformUpgrade();
    _isUpgrading = false;
}

void DinoUpgradeCardHandler::PerformUpgrade() {
    if (!haveData) return;
    const DinoUpgradeData d = currentDinoUpgradeData;
    // Both tests come before any change, so a refusal costs nothing. At a price of 50, 49 gold
    // returns here, while exactly 50 buys and leaves 0.
    if (DinoProgress::Gold() < d.priceForNextUpgrade || d.currentLevel >= DinoUpgrades::MaxLevel())
        return;
    SoundManager::PlaySound(SoundType::TapSound);
    DinoProgress::AddGold(-d.priceForNextUpgrade);
    DinoUpgrades::SetLevel(d.dinoType, d.currentLevel + 1);
    if (UIManager* ui = UIManager::instance) {
        // Runs after the payment and the new level are stored, so the refresh can read both.
        ui->InitializeUpgradeCards(true);
        ui->RefreshGold();
    }
}

std::vector<DinoUpgradeData> DinoUpgradeCardHandler::Offers() {
    std::vector<DinoUpgradeData> out;
    for (DinoType t : DinoUpgrades::Unlocked()) {
        const int level = DinoUpgrades::Level(t);
        if (level >= DinoUpgrades::MaxLevel()) continue;
        DinoUpgradeData d;
        d.dinoType = t;
        d.currentLevel = level;
        // The price belongs to the level being bought: a species at level 3 asks for level 4.
        // Without a DataManager it is a flat 50.
        d.priceForNextUpgrade =
            DataManager::instance ? DataManager::instance->GetDinoUpgradePrice(t, level + 1) : 50;
        out.push_back(d);
    }
    return out;
}
