#pragma once
// Tag of every platform collider racers can stand on or face: the segment kind, its resistance
// (forward speed is divided by it) and the bits a form needs in order to move on it.
#include "engine/core/Component.h"
#include "vehicle_race/RaceEnums.h"

class PlateformBehaviour : public engine::Component {
public:
    PlatformTypes platformType = PlatformTypes::Road_1;
    float oppositeForce = 1.f;  // > 0
    behaviour Behaviour = behaviour::Road;
};
