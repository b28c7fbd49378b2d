#pragma once
// The stickman on foot (also the rider shown on some vehicles): climbs stairs diagonally and
// stone walls straight up, on top of the racer's own step.
#include "vehicle_race/VehicleController.h"

class StickmanController : public VehicleController {
public:
    VehicleController* vehicleController = nullptr;  // the form itself
    void OverRiddenUpdate() override;
};
