#pragma once
// A zone that pushes the player's racer back 0.5 units per physics step while it is inside in
// the form `type`.
#include "engine/core/Behaviour.h"
#include "vehicle_race/RaceEnums.h"

class VehicleBackForce : public engine::MonoBehaviour {
public:
    VehicleType type = VehicleType::Car;
    void OnTriggerStay(engine::Collider* other) override;
};
