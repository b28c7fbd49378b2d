#pragma once
// How a form moves on platforms of the kinds in `behaviour` (a row of the vehicle table).
#include "vehicle_race/RaceEnums.h"

struct behaviourStat {
    ::behaviour behaviour = ::behaviour::None;  // platform kinds this row covers
    float moveForwardSpeed =
        0.f;  // units/s before division by the platform's resistance; <= 0: no advance
    float climUpSpeed = 0.f;  // units/s upwards, for climbing and flying forms
    bool XRotation = false;   // the racer may pitch about X
    bool isgravity = false;   // gravity acts on the racer
    bool winds = false;       // the player's wind effect shows
};
