#pragma once
// The models of the racers' forms (data/form_looks.json): a stickman and a vehicle per form,
// one look per VehicleType in the format of engine/render/ModelLook. The palette key "tint" is
// the racer's colour (player or opponent), used on each model's main body.
#include <map>

#include "engine/core/Math.h"
#include "engine/render/CompositeModel.h"
#include "engine/render/ModelLook.h"
#include "vehicle_race/RaceEnums.h"

namespace engine {
class ContentLoad;
}

using FormLookTable = std::map<VehicleType, engine::ModelLook>;

// The content set's loader of data/form_looks.json: every form needs a look.
bool LoadFormLooks(engine::ContentLoad& load, FormLookTable& out);

engine::CompositeModel FormModel(const FormLookTable& looks, VehicleType type,
                                 const engine::Color& tint);
// From the program's loaded content (RaceContent).
engine::CompositeModel FormModel(VehicleType type, const engine::Color& tint);
