#pragma once
// What the course build needs of a speed-upgrade button: the form it upgrades.
#include "engine/core/Behaviour.h"
#include "vehicle_race/RaceEnums.h"

class SpeedUpgradeButtonBase : public engine::MonoBehaviour {
public:
    VehicleType vehicleType = VehicleType::Stickman;
};
