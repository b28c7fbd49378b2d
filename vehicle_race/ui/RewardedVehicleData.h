#pragma once
// One vehicle of the rewarded vehicle panel's list (a child of the list, in unlock order).
#include "engine/core/Component.h"
#include "vehicle_race/RaceEnums.h"

namespace engine {
class Image;
}

class RewardedVehicleData : public engine::Component {
public:
    engine::Image* fillImage = nullptr;  // the silhouette; its fill is the share still to go
    int levelUnlocked = 0;               // level index at which wins alone complete the vehicle
    VehicleType type = VehicleType::Stickman;
};
