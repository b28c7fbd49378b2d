#pragma once
// A speed-upgrade button of the menu, one per form. It sells a speed bonus for cash, or for a
// rewarded ad once the player cannot afford the price; that ad mode lasts for the rest of the
// scene. The upgrade state (upgradeFactor, speedLevel, price) lives in the form's row of the
// shared vehicle table and is stored with every upgrade, a purchase's with the cash left
// (SpeedUpgradePrefs).
#include <vector>

#include "vehicle_race/SpeedUpgradeButtonBase.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

struct VehicleData;
struct VehicleDataSO;

// vehicleType (the form this button upgrades) comes from SpeedUpgradeButtonBase.
class SpeedUpgradeButtonHandler : public SpeedUpgradeButtonBase {
public:
    std::vector<SpeedUpgradeButtonHandler*> handlers;  // every upgrade button, refreshed together
    float speedUpgrade = 0.f;                          // speed one purchase adds (units per second)
    engine::GameObject* ad = nullptr;                  // ad badge
    engine::GameObject* cash = nullptr;                // price badge
    engine::Text* levelText = nullptr;
    engine::Text* cashText = nullptr;
    VehicleDataSO* vehicleData = nullptr;
    int amount = 0;
    int level = 0;
    bool isAd = false;

    void OnClickUpdateSpeed();
    void CheckCash();

    void Start() override;

    // The next price after one at `amount`: x 1.5, truncated.
    static int NextPrice(int amount);

private:
    VehicleData* Row() const;
    void Upgrade(VehicleData& row);
};
