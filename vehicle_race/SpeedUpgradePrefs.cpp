/*
 * Carries bought speed upgrades between the vehicle table and the preference store. Apply reads
 * each form's factor, level and price over its authored row, passing them through ReadFactor and
 * ReadInt, which replace unusable values and log a warning. The two save methods write the same
 * keys back, each as one group.
 */
#include "vehicle_race/SpeedUpgradePrefs.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/CharConv.h"
#include "boot/PrefsManager.h"
#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vehicle_race/VehicleDataSO.h"

using engine::PlayerPrefs;

namespace {

// Shortest text that reads back as the value ("0.6", "1e+30").
template <class T>
std::string Text(T v) {
    char buf[64];
    const auto r = engine::FloatToChars(buf, buf + sizeof buf, v);
    // The end of the text comes from r.ptr, not from a terminating zero.
    return std::string(buf, r.ptr);
}

void Damaged(const std::string& key, const std::string& stored, const std::string& used) {
    engine::Debug::LogWarning("Speed upgrades: the stored " + key + " (" + stored +
                              ") is out of range; using " + used);
}

// The stored value of `key` within [lo, hi]; `authored` when there is none.
float ReadFactor(const std::string& key, float authored, float lo, float hi) {
    if (!PlayerPrefs::HasKey(key)) return authored;
    // NaN as the default tells an entry that is not a float from every usable number; a stored NaN
    // takes the same path.
    const float v = PlayerPrefs::GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(v)) {
        Damaged(key, "not a float", Text(authored));
        return authored;
    }
    const float clamped = v < lo ? lo : v > hi ? hi : v;
    if (clamped != v) Damaged(key, Text(v), Text(clamped));
    return clamped;
}

int ReadInt(const std::string& key, int authored, int lo, int hi) {
    if (!PlayerPrefs::HasKey(key)) return authored;
    // The smallest int marks an entry of another type. It lies below any sensible lower limit, so
    // treating a stored one alike loses nothing.
    constexpr int kWrongType = std::numeric_limits<int>::min();
    const int v = PlayerPrefs::GetInt(key, kWrongType);
    if (v == kWrongType) {
        Damaged(key, "not an integer", Text(authored));
        return authored;
    }
    const int clamped = v < lo ? lo : v > hi ? hi : v;
    if (clamped != v) Damaged(key, Text(v), Text(clamped));
    return clamped;
}

}  // namespace

std::string SpeedUpgradePrefs::FactorKey(VehicleType type) {
    return "UpgradeFactor_" + ToString(type);
}
std::string SpeedUpgradePrefs::LevelKey(VehicleType type) {
    return "SpeedLevel_" + ToString(type);
}
std::string SpeedUpgradePrefs::PriceKey(VehicleType type) {
    return "UpgradePrice_" + ToString(type);
}

void SpeedUpgradePrefs::Apply(VehicleDataSO& table) {
    for (VehicleData& row : table.data) {
        Vehicle& s = row.stats;
        const VehicleType t = row.vehicleType;
        // The row's current value is both fallback and lower limit, so the table must still hold
        // its authored numbers. Authored 0 and stored 900 reads back as 600.
        s.upgradeFactor =
            ReadFactor(FactorKey(t), s.upgradeFactor, s.upgradeFactor, s.upgradeFactor + kMaxFactor);
        // Compared by subtraction first, because signed overflow is undefined. An authored level
        // of 1 gives a limit of 1001.
        const int maxLevel = s.speedLevel > std::numeric_limits<int>::max() - kMaxPurchases
                                 ? std::numeric_limits<int>::max()
                                 : s.speedLevel + kMaxPurchases;
        s.speedLevel = ReadInt(LevelKey(t), s.speedLevel, s.speedLevel, maxLevel);
        s.amount = ReadInt(PriceKey(t), s.amount, s.amount, std::numeric_limits<int>::max());
    }
}

void SpeedUpgradePrefs::SavePurchase(const VehicleData& row, int cashLeft) {
    const VehicleType t = row.vehicleType;
    // Cash and upgrade go in together, so that neither is stored without the other.
    PlayerPrefs::SetTogether({{PrefsManager::kUserCashKey, cashLeft},
                              {FactorKey(t), row.stats.upgradeFactor},
                              {LevelKey(t), row.stats.speedLevel},
                              {PriceKey(t), row.stats.amount}});
}

void SpeedUpgradePrefs::SaveUpgrade(const VehicleData& row) {
    const VehicleType t = row.vehicleType;
    PlayerPrefs::SetTogether(
        {{FactorKey(t), row.stats.upgradeFactor}, {LevelKey(t), row.stats.speedLevel}});
}
