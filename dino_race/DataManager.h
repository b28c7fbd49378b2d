#pragma once
// The dino scene's data service: the species table, the platform catalogue, sprites and
// upgrade prices. Read-only at run time. Publishes `instance` when created.
#include <string>
#include <vector>

#include "dino_race/DinoDataSO.h"
#include "dino_race/DinoEnums.h"
#include "engine/core/Behaviour.h"

struct PlatformDataSO;

struct DinoSpritesData {
    DinoType dinoType = DinoType::Struthiomimus;
    // Sprite names in the interface's sprite table.
    std::string iconSprite, progImage, progSilhouette, upgradeCardImage;
};

struct DinoUpgradePrices {
    DinoType dinoType = DinoType::Struthiomimus;
    std::vector<int> upgradePrices;  // entry 0: the upgrade to level 2; never empty
};

class DataManager : public engine::MonoBehaviour {
public:
    static inline DataManager* instance = nullptr;

    int maxDinoLevels = 10;
    int maxTutorialEventLevel = 3;
    float perLeveDinoSpeedIncrement = 0.f;
    const PlatformDataSO* platformData = nullptr;
    const DinoDataSO* dinoData = nullptr;
    std::vector<DinoSpritesData> dinoSpritesData;
    std::vector<DinoUpgradePrices> dinoUpgradePrices;

    // The sprite name of the first set with that species; empty when none has it. A type
    // outside 0..3 logs a "not implemented" error and gives no sprite.
    std::string GetDinoSprite(DinoType type, DinoSpriteType spriteType) const;
    // 50 without a price list for the species; else entry level - 2, or the last entry for a
    // level below 2 or past the end.
    int GetDinoUpgradePrice(DinoType type, int forUpgradeToLevel) const;

    void Awake() override;
    void OnDestroy() override;
};
