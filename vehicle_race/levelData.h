#pragma once
// One level of the level table: its look, its key, its segments in course order and the forms
// it offers, in button order.
#include <cstdint>
#include <vector>

#include "vehicle_race/RaceEnums.h"

struct levelData {
    platformVariant VarianType = platformVariant::city;
    int32_t level = 0;  // the lookup key (not the position in the table)
    std::vector<PlatformTypes> platforms;
    std::vector<VehicleType> vehicles;
};
