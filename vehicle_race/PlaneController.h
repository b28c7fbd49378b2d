#pragma once
// The airplane: keeps the racer's resistance at 1 (it flies over whatever slows the others) and
// climbs at climUpSpeed until it cruises `height` above the platform's origin.
#include "vehicle_race/VehicleController.h"

class PlaneController : public VehicleController {
public:
    VehicleController* vehicleController = nullptr;
    float height = 3.f;  // cruising height above the platform's origin, units
    float PlatformYpos = 0.f;
    float yPos = 0.f;
    void OverRiddenUpdate() override;
};
