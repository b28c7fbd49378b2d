#pragma once
// The authored look of a model: primitive parts, each with a position, rotation (Euler degrees)
// and scale relative to the model, and a colour that is either fixed ("#RRGGBB") or a key of a
// palette the user of the look supplies ("road", "tint"). A part may stand for a row of copies:
//
//   {"mesh": "Cube", "position": [-4.5, 0.02, 0.5], "scale": [1.6, 0.05, 0.3], "color": "wood",
//    "repeat": {"count": 25, "step": [0, 0, 2]}}
//
// is 25 sleepers 2 apart; "scaleStep" and "rotationStep" grow the scale and rotation per copy
// (stairs whose steps get taller). Copy i sits at position + i * step, computed from the first
// copy, so a long row does not drift. CompositeModel is its built form.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/CompositeModel.h"
#include "engine/render/Mesh.h"

namespace engine {

class DataReader;

struct LookRepeat {
    int count = 1;
    Vector3 step{};          // position offset from one copy to the next
    Vector3 rotationStep{};  // Euler degrees
    Vector3 scaleStep{};
};

struct LookPart {
    std::string name;  // "" lets the builder name it
    PrimitiveType mesh = PrimitiveType::Cube;
    Vector3 position{};
    Vector3 rotation{};  // Euler degrees
    Vector3 scale{1, 1, 1};
    std::string color = "#FFFFFF";  // "#RRGGBB" or a palette key
    float alpha = 1.f;              // below 1 the part is drawn transparent
    LookRepeat repeat;
};

using LookPalette = std::map<std::string, Color>;

struct ModelLook {
    std::vector<LookPart> parts;

    static constexpr int kMaxRepeat = 1000;

    // Every part once per copy, in order (a part's copies together, where it stands), each with
    // a count of 1. Copies of a named part are named "<name>", "<name>1", "<name>2"...
    std::vector<LookPart> Expanded() const;
    size_t ExpandedCount() const;

    // Reads the look held by the array field `key` of a record; every problem goes to the
    // reader's errors with its pointer (an unknown mesh, a repeat count outside 1..kMaxRepeat).
    static bool Read(DataReader& record, std::string_view key, ModelLook& out);
    // One part (an element of such an array).
    static bool ReadPart(DataReader& r, LookPart& out);

    // "#RRGGBB"; false for anything else (a palette key).
    static bool ParseFixedColor(const std::string& color, Color& out);
    // "#RRGGBB" as it stands, else the palette's colour of the key; grey when neither.
    static Color ResolveColor(const std::string& color, const LookPalette* palette);
    // Expanded, colours resolved: ready to build. Parts without a name take their mesh's.
    CompositeModel Resolve(std::string name, const LookPalette* palette) const;
};

}  // namespace engine
