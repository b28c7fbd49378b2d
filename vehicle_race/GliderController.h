#pragma once
// The glider: no gravity, a steady downforce instead, full speed in the air and the glider's
// own resistance once ground is within 1.5 units below.
#include <cstdint>

#include "engine/physics/RaycastHit.h"
#include "vehicle_race/VehicleController.h"

class GliderController : public VehicleController {
public:
    VehicleController* vehicleController = nullptr;
    float downforce = 1.f;                           // units/s^2 downwards
    float oppositeforce = 4.f;                       // resistance on the ground
    engine::Vector3 raycastoffset{0.f, -0.2f, 0.f};  // subtracted from the racer's position
    uint32_t groundLayers = 0;
    engine::RaycastHit hitdown;
    void OverRiddenUpdate() override;
};
