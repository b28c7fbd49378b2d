#pragma once
// A pusher collider (tag "CarPusher"): launches the forms it lists when a racer's ray meets it
// (the racer applies the launch, VehicleMainController::CarPusherInvoked); a boat stops at it.
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "vehicle_race/RaceEnums.h"

class CarPusher : public engine::Component {
public:
    std::vector<VehicleType> canPush;
    bool Pushes(VehicleType t) const {
        return std::find(canPush.begin(), canPush.end(), t) != canPush.end();
    }
};
