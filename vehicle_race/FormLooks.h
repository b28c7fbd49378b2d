#pragma once
// The models of the racers' forms, built from primitives: a stickman and a vehicle per form.
// `tint` is the racer's colour (player or opponent), used on each model's main body.
#include "engine/core/Math.h"
#include "engine/render/CompositeModel.h"
#include "vehicle_race/RaceEnums.h"

engine::CompositeModel FormModel(VehicleType type, const engine::Color& tint);
