#pragma once
// A racer's own colour (its tint in data/scenes/vehicle_race.json), on the racer's object: the
// forms' models, the pennant, the name label and the progress dot all show it.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class RacerTint : public engine::MonoBehaviour {
public:
    engine::Color tint = engine::Color::Hex(0xFFFFFF);
};
