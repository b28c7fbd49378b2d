#pragma once
// The hover board: climbs stairs like the stickman, stone walls and flying stretches upwards
// while gliding forward 3 units per second.
#include "vehicle_race/VehicleController.h"

class HoverBoardController : public VehicleController {
public:
    VehicleController* vehicleController = nullptr;
    void OverRiddenUpdate() override;
};
