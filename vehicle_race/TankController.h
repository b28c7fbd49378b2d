#pragma once
// A form that moves only by the racer's own step.
#include "vehicle_race/VehicleController.h"

class TankController : public VehicleController {};
