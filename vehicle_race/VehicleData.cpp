/*
 * Picks a form's movement row by linear scan, so row order settles overlaps.
 */
#include "vehicle_race/VehicleData.h"

behaviourStat VehicleData::GetBehaviour(behaviour need) const {
    for (const behaviourStat& row : behaviourStats)
        if (ContainsAll(row.behaviour, need)) return row;
    return {};
}
