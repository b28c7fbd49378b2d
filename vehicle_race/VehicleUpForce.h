#pragma once
// A zone that lifts the player's racer 2 units per physics step while it is inside.
#include "engine/core/Behaviour.h"

class VehicleUpForce : public engine::MonoBehaviour {
public:
    void OnTriggerStay(engine::Collider* other) override;
};
