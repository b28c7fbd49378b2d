#pragma once
// One row of the vehicle table: a form, the platform kinds it is good at, its movement rows
// (searched in order) and its constants.
#include <vector>

#include "vehicle_race/Vehicle.h"
#include "vehicle_race/behaviourStat.h"

struct VehicleData {
    VehicleType vehicleType = VehicleType::Stickman;
    behaviour bestBehaviour = behaviour::None;  // read by the tutorial hint and the computer racers
    std::vector<behaviourStat> behaviourStats;
    Vehicle stats;

    // The first row whose bits contain every bit of `need`; an all-zero row when none does.
    // need = 0 is contained in every row, so it gives the first row.
    behaviourStat GetBehaviour(behaviour need) const;
};
