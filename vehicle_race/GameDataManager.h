#pragma once
// The race scene's data lookups: the vehicle table, the level table and the segment templates.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/VehicleData.h"

namespace engine {
class Prefab;
}
struct VehicleDataSO;

class GameDataManager : public engine::MonoBehaviour {
public:
    static inline GameDataManager* instance = nullptr;

    struct PlatformTemplate {
        PlatformTypes kind = PlatformTypes::Road_1;
        std::shared_ptr<const engine::Prefab> prefab;
    };

    VehicleDataSO* vehicleData = nullptr;  // the shared table (speed upgrades change it)
    const NewLevelDataSO* levelData = nullptr;
    std::vector<PlatformTemplate> platforms;

    // The first row of that type, copied; an all-zero row when there is none.
    VehicleData GetVehicleData(VehicleType type) const;
    // key = index, or the last key (N - 1) when index >= N; the first entry with that key;
    // an empty record when none.
    ::levelData GetLevelData(int index) const;
    // The first template of that kind, or null.
    const engine::Prefab* GetPlatform(PlatformTypes kind) const;

    // GetVehicleData of the live instance, else of the process's shared table (forms built
    // outside a race scene, tests).
    static VehicleData LookupVehicleData(VehicleType type);

    void Awake() override;
    void OnDestroy() override;
};
