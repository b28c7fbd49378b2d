#pragma once
// How the town is drawn (the "look" of data/scenes/town.json): the sky, light and fog; the
// palette of the ground (mown grass, paths from the avenue to every pad and on to its building,
// paved plazas); props built from primitives (trees, benches, lamps, flower beds, the picket
// fence of the other room, the booth behind each cash stall, the looks of granted items such as
// the fountain) with the radius of their soft shadow; where the props stand, one by one or in
// rows. Decoration only: nothing here has a collider, and a headless town builds none of it.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ModelLook.h"

namespace engine {
class DataReader;
}

struct TownLook {
    struct Prop {
        engine::ModelLook look;
        float shadow = 0.f;       // radius of its soft shadow, world units; 0 for none
        bool hasSpray = false;    // a fountain's jet of water
        engine::Vector3 spray{};  // where it leaves the prop
    };
    struct Placement {
        std::string prop;
        engine::Vector3 at{};
        float yaw = 0.f;  // degrees
        float scale = 1.f;
    };
    // Copies of a prop from `from` to `to` (both ends included), `step` apart.
    struct Row {
        std::string prop;
        engine::Vector3 from{}, to{};
        float step = 4.f;
        float yaw = 0.f;
    };
    struct Plaza {
        engine::Vector3 at{};
        float radius = 4.f;
    };

    engine::Color skyTop = engine::Color::Hex(0x3FA9F5);
    engine::Color skyHorizon = engine::Color::Hex(0xD6F0FF);
    engine::Color skyBottom = engine::Color::Hex(0xBFE3F2);
    engine::Color ambientSky = engine::Color::Hex(0xC9E6FF);
    engine::Color ambientGround = engine::Color::Hex(0x9DBF7A);
    float fogStart = 90.f, fogEnd = 240.f;

    // Keys the builder uses: "grass", "grassStripe", "path", "pathEdge", "plaza", "plazaEdge".
    // A stall's booth may also use "tint", its building's colour.
    engine::LookPalette colors;
    float pathWidth = 2.4f;
    float stripeWidth = 3.f;  // the lawn's mown stripes across the town

    std::map<std::string, Prop> props;
    std::vector<Placement> placements;
    std::vector<Row> rows;
    std::vector<Plaza> plazas;
    std::string booth;  // prop behind each cash stall's pad, "" for none
    std::string fence;  // one piece of the other room's fence, repeated along it
    float fenceStep = 2.f;
    std::map<std::string, std::string> itemLooks;  // stall or pad key -> prop for what it grants

    static constexpr const char* kColorKeys[] = {"grass",    "grassStripe", "path",
                                                 "pathEdge", "plaza",       "plazaEdge"};

    // Every prop named defined, every colour "#RRGGBB" or a palette key (or "tint").
    void Read(engine::DataReader& r);
    engine::Color Color(const std::string& key) const;
};
