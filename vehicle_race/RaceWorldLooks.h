#pragma once
// The world around the course, per level look (data/world_looks.json): sky and light, the land
// beside the course, far hills, props along both sides, a row along each course edge, and props
// afloat on the water. Read once with the race's content ("race.world"); RaceWorld builds it.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ModelLook.h"
#include "engine/render/PropPicks.h"
#include "vehicle_race/RaceEnums.h"

namespace engine {
class ContentLoad;
}

struct RaceWorldLook {
    using Pick = engine::PropPick;
    engine::Color skyTop, skyHorizon, skyBottom, ambientSky, ambientGround;
    engine::LookPalette colors;  // the props' and the land's colour keys
    std::string edge;            // prop along each course edge on flat land; "" for none
    std::vector<Pick> props, waterProps;
};

struct RaceWorldLooks {
    float bankWidth = 120.f;  // land beside the course, each side, world units
    float propSpacing = 7.f;  // along the course, per row
    float edgeSpacing = 6.f;  // length of one edge piece
    std::map<platformVariant, RaceWorldLook> looks;
    std::map<std::string, engine::ModelLook> props;

    static constexpr const char* kTable = "race.world";
    static constexpr const char* kFile = "world_looks.json";
    // The program's loaded table, or nullptr (a set without the race's tables).
    static const RaceWorldLooks* Find();
};

// Every look present, every prop named defined (with "hill"), every colour a
// "#RRGGBB" or a key that every look's colors define.
bool LoadRaceWorldLooks(engine::ContentLoad& load, RaceWorldLooks& out);
