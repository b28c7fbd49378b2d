#pragma once
// The world around the dino course, per level look (data/dino/world.json): the sky gradient and
// light, the land beside the course and the river where the course swims, props in rows along
// both sides, a row along each course edge, far landmarks (a volcano with its plume, mountains)
// and hills. Read with the dino tables ("dino.world"); DinoWorld builds it.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/DataErrors.h"
#include "engine/render/ModelLook.h"
#include "engine/render/PropPicks.h"

struct DinoWorldLook {
    using Pick = engine::PropPick;
    engine::Color skyTop, skyHorizon, skyBottom, ambientSky, ambientGround;
    float fogStart = 70.f, fogEnd = 320.f;  // world units from the camera
    engine::LookPalette colors;             // land, river, hill and the props' keys
    std::string edge;                       // along each course edge; "" for none
    std::vector<Pick> props;                // the rows beside the course
    std::vector<Pick> landmarks;            // far out, one every landmarkSpacing
};

struct DinoWorldProp {
    engine::ModelLook look;
    bool plume = false;  // smoke rises from the top (a volcano)
    float plumeHeight = 0.f;
};

struct DinoWorldLooks {
    float bankWidth = 110.f;        // land beside the course, each side, world units
    float propSpacing = 6.f;        // along the course, per row
    float edgeSpacing = 3.f;        // along each course edge
    float landmarkSpacing = 120.f;  // between far landmarks, each side
    std::map<std::string, DinoWorldLook> looks;
    std::map<std::string, DinoWorldProp> props;

    static constexpr const char* kFile = "world.json";
    // The look named, else the first (a level without a look of its own).
    const DinoWorldLook* Look(const std::string& name) const;
};

// Every prop a look names is defined ("hill" too), every colour a "#RRGGBB" or a key every
// look defines, and every look has the keys the world itself paints with (land, river,
// hill).
bool LoadDinoWorldLooks(const nlohmann::json& doc, const std::string& file, DinoWorldLooks& out,
                        engine::DataErrors& errors);
