/*
 * Answers lookups by linear search and hands vehicle and level rows out as copies, so callers can
 * change what they get without touching the tables. The static lookup goes through the live
 * instance when there is one and otherwise straight to the shared vehicle table.
 */
#include "vehicle_race/GameDataManager.h"

#include "engine/core/StaticReset.h"
#include "engine/data/Prefab.h"
#include "vehicle_race/VehicleDataSO.h"

namespace {
engine::StaticReset::Entry g_reset{"GameDataManager", [] { GameDataManager::instance = nullptr; }};

VehicleData FindRow(const VehicleDataSO& table, VehicleType type) {
    for (const VehicleData& row : table.data)
        if (row.vehicleType == type) return row;
    return {};
}
}  // namespace

void GameDataManager::Awake() {
    instance = this;
    if (!vehicleData) vehicleData = &VehicleDataSO::Shared();
}

void GameDataManager::OnDestroy() {
    // A later instance may already have replaced this one, and its pointer must survive this
    // destruction.
    if (instance == this) instance = nullptr;
}

VehicleData GameDataManager::GetVehicleData(VehicleType type) const {
    return vehicleData ? FindRow(*vehicleData, type) : VehicleData{};
}

VehicleData GameDataManager::LookupVehicleData(VehicleType type) {
    if (instance) return instance->GetVehicleData(type);
    return FindRow(VehicleDataSO::Shared(), type);
}

::levelData GameDataManager::GetLevelData(int index) const {
    if (!levelData || levelData->Data.empty()) return {};
    const int n = static_cast<int>(levelData->Data.size());
    // In a table of 12, index 15 reads key 11, while a negative index is searched for unchanged.
    const int key = index < n ? index : n - 1;
    for (const ::levelData& l : levelData->Data)
        if (l.level == key) return l;
    return {};
}

const engine::Prefab* GameDataManager::GetPlatform(PlatformTypes kind) const {
    for (const PlatformTemplate& t : platforms)
        if (t.kind == kind && t.prefab) return t.prefab.get();
    return nullptr;
}
