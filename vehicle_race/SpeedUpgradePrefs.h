#pragma once
// The speed upgrades a player bought, kept in the preference store beside the cash that paid
// for them, so that a restart finds both as they were:
//   "UpgradeFactor_<Form>" (float)  the form's upgrade factor (stats.upgradeFactor)
//   "SpeedLevel_<Form>"    (int)    its speed level (stats.speedLevel)
//   "UpgradePrice_<Form>"  (int)    the price of its next upgrade (stats.amount)
// <Form> is the VehicleType name ("Car" and "car" are two forms). A form never upgraded has no
// keys and keeps its authored row.
#include <string>

#include "vehicle_race/RaceEnums.h"

struct VehicleData;
struct VehicleDataSO;

class SpeedUpgradePrefs {
public:
    static std::string FactorKey(VehicleType type);
    static std::string LevelKey(VehicleType type);
    static std::string PriceKey(VehicleType type);

    // Far more purchases than a player makes (1000 of 0.6 each, the speed every trigger is
    // tested at): a damaged store reads back no further above the authored row.
    static constexpr int kMaxPurchases = 1000;
    static constexpr float kMaxFactor = 600.f;

    // Overwrites each row of `table` (holding the authored values) with its stored upgrade.
    // A stored value below the authored one, beyond the limits above, of another type or not a
    // number is taken as the nearest sound value, with a warning.
    static void Apply(VehicleDataSO& table);
    // A purchase for cash: the row's upgrade and next price and the cash left, in one write.
    static void SavePurchase(const VehicleData& row, int cashLeft);
    // An upgrade an ad paid for: the row's factor and level (its price did not change).
    static void SaveUpgrade(const VehicleData& row);
};
