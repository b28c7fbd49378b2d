#pragma once
// One upgrade card of the main menu: a species' picture, its next level and the price in gold.
// Buying raises the species' stored level (DinoUpgrades) and refreshes every card.
#include <vector>

#include "dino_race/DinoEnums.h"
#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

struct DinoUpgradeData {
    DinoType dinoType = DinoType::Struthiomimus;
    int priceForNextUpgrade = 0;  // gold
    int currentLevel = 1;
    int NextUpgradeLevel() const { return currentLevel + 1; }
};

class DinoUpgradeCardHandler : public engine::MonoBehaviour {
public:
    engine::Image* dinoImage = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* priceText = nullptr;
    engine::GameObject* adButton = nullptr;  // never shown: no ad can pay for it here
    engine::GameObject* priceUpgrButton = nullptr;
    DinoUpgradeData currentDinoUpgradeData;
    bool dataChecked = false;
    bool haveData = false;
    bool _animate = false;
    bool _isUpgrading = false;

    void SetData(const DinoUpgradeData& record);
    void SetContent();
    // The card's buttons: by price (false) or by ad (true, which pays nothing and upgrades
    // nothing).
    void UpgradeDino(bool watchAd);
    // Pays the price in gold when there is enough and raises the stored level.
    void PerformUpgrade();

    // The records the cards offer: every unlocked species that can still grow, at
    // DataManager's price for its next level.
    static std::vector<DinoUpgradeData> Offers();
};
