// Merged scenery: models and parts go into the group their place picks (stretches along Z each
// side apart, or square cells), per colour or with the colours on the vertices, and the faces
// lying on the ground under a model are left out only when asked.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/CompositeModel.h"
#include "engine/render/MeshMerger.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

const Color kRed = Color::Hex(0xFF0000), kGreen = Color::Hex(0x00FF00);

// A red cube standing on the model's origin with a green one on top of it.
CompositeModel Stack() {
    CompositeModel m;
    ModelPart low, high;
    low.position = {0, 0.5f, 0};
    low.color = kRed;
    high.position = {0, 1.5f, 0};
    high.color = kGreen;
    m.parts = {low, high};
    return m;
}

TEST(MeshMerger, GroupsByPlaceAndColourAsChosen) {
    testsupport::TestEngine t;
    struct Case {
        const char* what;
        MeshMerger::Options options;
        std::vector<Vector3> places;
        size_t groups;
    };
    const Case cases[] = {
        {"one stretch, two colours", {.chunk = 40}, {{5, 0, 1}, {20, 0, 30}}, 2},
        {"the sides of X = 0 apart", {.chunk = 40}, {{-5, 0, 1}, {5, 0, 1}}, 4},
        {"the next stretch", {.chunk = 40}, {{5, 0, 1}, {5, 0, 41}}, 4},
        {"colours on the vertices", {.chunk = 40, .colourPerVertex = true},
         {{-5, 0, 1}, {5, 0, 1}, {5, 0, 41}}, 3},
        {"cells split one side", {.chunk = 10, .cells = true, .colourPerVertex = true},
         {{1, 0, 1}, {15, 0, 1}, {1, 0, 15}, {2, 0, 2}}, 3},
    };
    for (const Case& c : cases) {
        MeshMerger merger(c.options);
        for (const Vector3& at : c.places) merger.Add(Stack(), at);
        GameObject* root = GameObject::Create("World");
        EXPECT_EQ(merger.Build(root->transform()).size(), c.groups) << c.what;
        EXPECT_EQ(merger.vertexCount(), 0u) << c.what << ": empty after building";
    }
}

TEST(MeshMerger, ColoursOnTheVerticesAndNoFacesUnderTheModel) {
    testsupport::TestEngine t;
    const auto& cube = *Mesh::Primitive(PrimitiveType::Cube);
    for (bool dropBase : {false, true}) {
        MeshMerger merger({.chunk = 40, .colourPerVertex = true, .dropBase = dropBase});
        merger.Add(Stack(), {3, 2, 7}, 90.f, 2.f);
        GameObject* root = GameObject::Create("World");
        const std::vector<MeshRenderer*> made = merger.Build(root->transform());
        ASSERT_EQ(made.size(), 1u);
        const Mesh& mesh = *made[0]->mesh;
        EXPECT_EQ(made[0]->material.color, Color::white());
        ASSERT_EQ(mesh.colors().size(), mesh.vertices().size());
        int red = 0, green = 0, downFacesAtBase = 0;
        for (const Color& c : mesh.colors()) {
            red += c == kRed;
            green += c == kGreen;
        }
        EXPECT_GT(red, 0);
        EXPECT_GT(green, 0);
        EXPECT_EQ(red + green, static_cast<int>(mesh.colors().size()));
        const auto& v = mesh.vertices();
        const auto& idx = mesh.indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // In world space: the stack stands on y = 2, four units tall at scale 2.
            for (size_t k = 0; k < 3; ++k) {
                EXPECT_GE(v[idx[i + k]].position.y, 2.f - 1e-4f);
                EXPECT_LE(v[idx[i + k]].position.y, 6.f + 1e-4f);
            }
            if (v[idx[i]].normal.y < -0.95f && v[idx[i]].position.y < 2.05f) ++downFacesAtBase;
        }
        // The green cube's underside, on the red one, stays either way.
        const size_t faces = idx.size() / 3, cubeFaces = cube.indices().size() / 3;
        EXPECT_EQ(downFacesAtBase, dropBase ? 0 : 2) << "dropBase " << dropBase;
        EXPECT_EQ(faces, dropBase ? 2 * cubeFaces - 2 : 2 * cubeFaces) << "dropBase " << dropBase;
    }
}

}  // namespace
