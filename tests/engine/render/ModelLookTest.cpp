// The authored look format: repeated parts expand into copies a step apart, and bad parts are
// reported with their pointer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/DataReader.h"
#include "engine/data/JsonFile.h"
#include "engine/render/ModelLook.h"

using namespace engine;

namespace {

// Reads authored looks from JSON text and checks both what they expand to and what is reported
// when they are wrong. The helper parses the text, reads the "parts" list into the caller's look
// and closes the reader, gathering problems from all the steps in one DataErrors. One test then
// follows a good look through Expanded and Resolve, and the other compares the full error list of
// a bad one.
bool ReadLook(const std::string& text, ModelLook& look, DataErrors& errors) {
    auto doc = JsonFile::Parse(text, "look.json", errors);
    if (!doc) return false;
    DataReader root(*doc, "look.json", errors);
    const bool ok = ModelLook::Read(root, "parts", look);
    root.Finish();
    // Checked after Finish, so errors added while closing the reader count as a failure too.
    return ok && errors.ok();
}

TEST(ModelLook, ARepeatedPartExpandsInPlaceIntoCopiesOneStepApart) {
    DataErrors errors;
    ModelLook look;
    ASSERT_TRUE(ReadLook(R"({"parts": [
        {"mesh": "Sphere", "position": [1, 2, 3], "color": "road"},
        {"name": "Step", "position": [0, 0, 0.5], "scale": [14, 0.5, 1], "color": "#FF0000",
         "repeat": {"count": 3, "step": [0, 0.5, 1], "scaleStep": [0, 0.5, 0],
                    "rotationStep": [0, 10, 0]}},
        {"mesh": "Cone", "alpha": 0.5}
    ]})",
                         look, errors))
        << errors.Format();
    // The look keeps its three parts as authored; the count of five is 1 + 3 + 1, with the repeat
    // unrolled.
    ASSERT_EQ(look.parts.size(), 3u);
    EXPECT_EQ(look.ExpandedCount(), 5u);
    const std::vector<LookPart> parts = look.Expanded();
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0].mesh, PrimitiveType::Sphere);
    EXPECT_EQ(parts[4].mesh, PrimitiveType::Cone);
    // Copy i is the authored part plus i steps. For i = 2, position is (0, 2 x 0.5, 0.5 + 2 x 1) =
    // (0, 1, 2.5), the turn is 2 x 10 = 20 and the Y scale is 0.5 + 2 x 0.5 = 1.5. The first copy
    // keeps the plain name and later ones add their index.
    const struct {
        const char* name;
        Vector3 position, rotation, scale;
    } steps[] = {{"Step", {0, 0, 0.5f}, {0, 0, 0}, {14, 0.5f, 1}},
                 {"Step1", {0, 0.5f, 1.5f}, {0, 10, 0}, {14, 1, 1}},
                 {"Step2", {0, 1, 2.5f}, {0, 20, 0}, {14, 1.5f, 1}}};
    for (size_t i = 0; i < 3; ++i) {
        const LookPart& p = parts[1 + i];
        EXPECT_EQ(p.name, steps[i].name);
        EXPECT_EQ(p.position, steps[i].position) << i;
        EXPECT_EQ(p.rotation, steps[i].rotation) << i;
        EXPECT_EQ(p.scale, steps[i].scale) << i;
        EXPECT_EQ(p.color, "#FF0000");
        // A copy stands for itself alone, so expanding it again would not multiply it.
        EXPECT_EQ(p.repeat.count, 1);
    }

    // Resolved for building: palette keys and fixed colours, transparency from alpha.
    const LookPalette palette{{"road", Color::Hex(0x333333)}};
    // Resolve works on the expanded list, so the indices below match those of parts: 2 is Step1
    // and 4 is the cone.
    const CompositeModel m = look.Resolve("Stairs", &palette);
    ASSERT_EQ(m.parts.size(), 5u);
    EXPECT_EQ(m.parts[0].color, Color::Hex(0x333333));
    EXPECT_EQ(m.parts[0].name, "");
    EXPECT_EQ(m.parts[2].color, Color::Hex(0xFF0000));
    // The cone names no colour, so it comes out white with the authored alpha.
    EXPECT_EQ(m.parts[4].color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(m.parts[4].renderMode, RenderMode::Transparent);
    // A key that is missing from the palette falls back to grey.
    EXPECT_EQ(ModelLook::ResolveColor("nowhere", &palette), Color::grey());
}

TEST(ModelLook, BadRepeatsAndMeshesAreReportedWithTheirPointerAllAtOnce) {
    DataErrors errors;
    ModelLook look;
    look.parts.resize(2);  // a failed read leaves the look as it was
    // Seven parts with one fault apiece. 0 and 1001 sit just outside the two ends of the allowed
    // range, and "25" shows that text is not converted to a number.
    EXPECT_FALSE(ReadLook(R"({"parts": [
        {"repeat": {"count": 0, "step": [0, 0, 2]}},
        {"repeat": {"count": 1001}},
        {"repeat": {"count": "25"}},
        {"repeat": {"step": [0, 0, 2]}},
        {"repeat": {"count": 2, "stp": [0, 0, 2]}},
        {"mesh": "Teapot"},
        {"repeat": {"count": 25, "step": [0, 2]}}
    ]})",
                          look, errors));
    // The whole list is compared, so the wording, the order of the parts and the absence of
    // follow-on errors all matter.
    EXPECT_EQ(errors.Lines(),
              (std::vector<std::string>{
                  "look.json: /parts/0/repeat/count: value 0 is out of range [1, 1000]",
                  "look.json: /parts/1/repeat/count: value 1001 is out of range [1, 1000]",
                  "look.json: /parts/2/repeat/count: expected an integer, got a string",
                  "look.json: /parts/3/repeat: missing required field \"count\"",
                  "look.json: /parts/4/repeat/stp: unknown field \"stp\"",
                  "look.json: /parts/5/mesh: unknown mesh \"Teapot\"",
                  "look.json: /parts/6/repeat/step: expected 3 numbers for a Vector3, got 2",
              }))
        << errors.Format();
    // Still the two parts put there beforehand, neither cleared nor replaced by what was read.
    EXPECT_EQ(look.parts.size(), 2u);
}

}  // namespace
