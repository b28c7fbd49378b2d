// The effect drivers write their values into the shader parameters of every renderer of their
// object tree each frame, and put them back when switched off; the squeeze spring reacts to
// pops and landings; the liquid gets a mesh with vertices to move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Prefab.h"
#include "engine/effects/AttractionDriver.h"
#include "engine/effects/DeformationDriver.h"
#include "engine/effects/EffectPrefabLoaders.h"
#include "engine/effects/LiquidWobbleDriver.h"
#include "engine/effects/SqueezeDriver.h"
#include "engine/render/FollowOffsetCamera.h"
#include "engine/render/FreeFlyCamera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

constexpr float kDt = static_cast<float>(testsupport::TestEngine::kFrame);

struct Tree {
    GameObject* root = nullptr;
    MeshRenderer* body = nullptr;
    MeshRenderer* hidden = nullptr;  // under an inactive child, as an unused form's model is
};

// The root stands away from the origin so that the squeeze case can tell the object's position (1,
// 2, 3) from a slot left at zero. `Form` is switched off after its part has a renderer, and `Part`
// itself is left alone, so only the inactive parent hides it.
Tree MakeTree() {
    Tree t;
    t.root = GameObject::Create("Root");
    t.root->transform()->SetPosition({1, 2, 3});
    GameObject* body = GameObject::Create("Body", t.root->transform());
    t.body = body->AddComponent<MeshRenderer>(PrimitiveType::Sphere);
    GameObject* form = GameObject::Create("Form", t.root->transform());
    GameObject* part = GameObject::Create("Part", form->transform());
    t.hidden = part->AddComponent<MeshRenderer>(PrimitiveType::Cube);
    form->SetActive(false);
    return t;
}

void ExpectSlot(const MeshRenderer* r, ShaderParam slot, const Float4& want) {
    const Float4& got = r->material.params.Get(slot);
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
    EXPECT_NEAR(got.w, want.w, 1e-4f);
}

// Each case adds one driver to a new tree and runs three frames, then checks the slot on the
// visible and hidden renderers, on a renderer added afterwards, and on all three again once the
// driver is disabled.
TEST(EffectDrivers, WriteEveryRendererOfTheirTreeEachFrameAndResetWhenDisabled) {
    struct Case {
        const char* name;
        ShaderParam slot;
        // Adds the driver to `root`; returns what the slot must hold after `frames` frames.
        std::function<Float4(GameObject* root, int frames)> add;
    };
    const Case cases[] = {
        {"attraction toward a target", ShaderParam::Attract,
         [](GameObject* root, int) {
             // Created without a parent, so its world position is the one given here; that
             // position must arrive in x, y and z, with the strength in w.
             GameObject* target = GameObject::Create("Target");
             target->transform()->SetPosition({4, 5, 6});
             auto* d = root->AddComponent<AttractionDriver>();
             d->target = target->transform();
             d->strength = 0.3f;
             return Float4{4, 5, 6, 0.3f};
         }},
        {"attraction to a point, strength clamped", ShaderParam::Attract,
         [](GameObject* root, int) {
             auto* d = root->AddComponent<AttractionDriver>();
             d->point = {-1, 0, 2};
             // Above the upper limit: 3 has to arrive as 1 in w.
             d->strength = 3.f;
             return Float4{-1, 0, 2, 1.f};
         }},
        {"deformation, phase running at its speed", ShaderParam::Deform,
         [](GameObject* root, int frames) {
             auto* d = root->AddComponent<DeformationDriver>();
             d->amplitude = 0.2f;
             d->frequency = 3.f;
             d->speed = 2.f;
             // The phase has advanced once per frame, the first included: with speed 2 and three
             // frames that is 6 * kDt.
             return Float4{0.2f, 3.f, 2.f * kDt * static_cast<float>(frames), 0.f};
         }},
        {"squeeze at rest: the base factor about the object's position", ShaderParam::Squeeze,
         [](GameObject* root, int) {
             // With no pop or landing the spring adds nothing, so w is the amount itself and x, y,
             // z are the root's position.
             root->AddComponent<SqueezeDriver>()->amount = 0.8f;
             return Float4{1, 2, 3, 0.8f};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestEngine t;
        Tree tree = MakeTree();
        const Float4 want = c.add(tree.root, 3);
        t.Frames(3);
        ExpectSlot(tree.body, c.slot, want);
        ExpectSlot(tree.hidden, c.slot, want);
        // Another effect's slot is left alone.
        const ShaderParam other =
            c.slot == ShaderParam::Liquid ? ShaderParam::Deform : ShaderParam::Liquid;
        EXPECT_EQ(tree.body->material.params.Get(other), ShaderParams::Default(other));

        // A part added later takes the effect in the next frame.
        GameObject* late = GameObject::Create("Late", tree.root->transform());
        auto* lateRenderer = late->AddComponent<MeshRenderer>(PrimitiveType::Cube);
        t.Frames(1);
        // Only a difference from the default is asked for, since a fourth frame has moved the
        // deformation phase past `want`.
        EXPECT_NE(lateRenderer->material.params.Get(c.slot), ShaderParams::Default(c.slot));

        // The drivers are found through their common base class, so the loop works for every case.
        // No frame runs before the checks below: disabling has to restore the defaults at once,
        // under the inactive child and on the late part too.
        for (Component* d : tree.root->GetComponents<ShaderParamDriver>()) d->SetEnabled(false);
        for (MeshRenderer* r : {tree.body, tree.hidden, lateRenderer})
            EXPECT_EQ(r->material.params.Get(c.slot), ShaderParams::Default(c.slot));
    }
}

TEST(SqueezeDriver, PopSquashesThenOvershootsAndSettles) {
    testsupport::TestEngine t;
    GameObject* go = GameObject::Create("Racer");
    auto* s = go->AddComponent<SqueezeDriver>();
    t.Frames(2);
    EXPECT_FLOAT_EQ(s->factor(), 1.f);
    s->Pop(0.4f);
    t.Frames(1);
    EXPECT_LT(s->factor(), 0.7f);
    float lowest = s->factor(), highest = s->factor();
    for (int i = 0; i < 60; ++i) {
        t.Frames(1);
        lowest = std::min(lowest, s->factor());
        highest = std::max(highest, s->factor());
    }
    EXPECT_GT(highest, 1.05f) << "springs past its size";
    EXPECT_LT(lowest, 0.7f);
    t.Seconds(2.0);
    EXPECT_NEAR(s->factor(), 1.f, 1e-3f);
}

// Moves its object down at `speed` for `fallFrames`, then holds it still.
class Faller : public Behaviour {
public:
    // Units per second; positive means downward.
    float speed = 0.f;
    int fallFrames = 0;
    void Update() override {
        // The comparison uses the value before the decrement: a start of 30 moves the object in
        // exactly 30 updates (30 down to 1). After that the counter just runs on below zero.
        if (fallFrames-- <= 0) return;
        Vector3 p = transform()->position();
        p.y -= speed * kDt;
        transform()->SetPosition(p);
    }
};

// The test reports no landing to the driver: the object descends steadily and stops dead. Each
// case then reads the lowest factor in the ten frames after the stop.
TEST(SqueezeDriver, LandingsSquashInProportionToTheFallAndSlowDescentsDoNot) {
    struct Case {
        const char* name;
        float speed;
        bool squashes;
    };
    const Case cases[] = {
        {"a hard landing", 12.f, true},
        {"a soft one", 6.f, true},
        {"walking down a slope", 2.f, false},
    };
    // Holds the lowest factor of the case before, so a smaller number means a harder squash.
    // Starting at 0 lets the first case pass the comparison.
    float previousSquash = 0.f;  // the cases go from the hardest landing down
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestEngine t;
        GameObject* go = GameObject::Create("Racer");
        go->transform()->SetPosition({0, 10, 0});
        auto* fall = go->AddComponent<Faller>();
        fall->speed = c.speed;
        fall->fallFrames = 30;
        auto* s = go->AddComponent<SqueezeDriver>();
        // As many frames as the fall lasts, so the object first stands still in the loop below.
        t.Frames(30);
        EXPECT_FLOAT_EQ(s->factor(), 1.f) << "no squash while falling";
        float lowest = 1.f;
        for (int i = 0; i < 10; ++i) {
            t.Frames(1);
            lowest = std::min(lowest, s->factor());
        }
        if (c.squashes) {
            EXPECT_LT(lowest, 0.9f);
            EXPECT_GE(lowest, 1.f - s->maxSquash - 1e-4f);
            // Needs the cases in falling order of speed: 12 sets the mark, and 6 may not go below
            // it by more than the margin.
            EXPECT_LT(previousSquash, lowest + 1e-4f) << "a harder landing squashes more";
            previousSquash = lowest;
        } else {
            EXPECT_FLOAT_EQ(lowest, 1.f);
        }
    }
}

TEST(LiquidWobbleDriver, GivesCubesAGridAndWritesWavesAndFoamInTheMeshsUnits) {
    testsupport::TestEngine t;
    GameObject* water = GameObject::Create("Water");
    // With cells of 2 units, 14 by 40 gives 7 by 20 cells, the grid expected below. The height
    // does not enter into it.
    water->transform()->SetLocalScale({14, 1.4f, 40});
    auto* r = water->AddComponent<MeshRenderer>(PrimitiveType::Cube);
    GameObject* glass = GameObject::Create("Glass", water->transform());
    auto* sphere = glass->AddComponent<MeshRenderer>(PrimitiveType::Sphere);
    auto* d = water->AddComponent<LiquidWobbleDriver>();
    d->amplitude = 0.1f;
    d->wavelength = 4.f;
    d->speed = 1.f;
    d->foamWidth = 1.4f;
    d->cellSize = 2.f;
    t.Frames(2);
    EXPECT_EQ(r->mesh, Mesh::GridCube(7, 20));
    EXPECT_EQ(sphere->mesh, Mesh::Primitive(PrimitiveType::Sphere)) << "only cubes are swapped";
    const Float4 liquid = r->material.params.Get(ShaderParam::Liquid);
    EXPECT_NEAR(liquid.x, 0.1f, 1e-5f);
    // The shader gets a wave number, 2 pi / wavelength: a wavelength of 4 becomes about 1.571.
    EXPECT_NEAR(liquid.y, 2.f * Mathf::PI / 4.f, 1e-5f);
    EXPECT_NEAR(liquid.z, 2.f * kDt, 1e-5f);
    const Float4 foam = r->material.params.Get(ShaderParam::Foam);
    // Foam width is divided by the scale on each axis, as the mesh is one unit wide before
    // scaling: 1.4 becomes 0.1 along X and 0.035 along Z, which gives bands of equal width in the
    // world.
    EXPECT_NEAR(foam.x, 1.4f / 14.f, 1e-5f);
    EXPECT_NEAR(foam.z, 1.4f / 40.f, 1e-5f);
    EXPECT_NEAR(foam.y, d->foam, 1e-5f);

    // Carried along, the surface wobbles harder for a while.
    water->transform()->SetPosition({0, 0, 3});
    t.Frames(1);
    const float shaken = d->currentAmplitude();
    EXPECT_GT(shaken, 0.1f + 1.f);
    t.Seconds(5.0);
    EXPECT_NEAR(d->currentAmplitude(), 0.1f, 1e-3f);

    // A sea too wide for even cells gets the graded grid: square cells about the middle.
    GameObject* sea = GameObject::Create("Sea");
    // Cells of one unit would need about 254 across, more than the 128 at which `GridCube` clamps.
    // The depth of 40 fits.
    sea->transform()->SetLocalScale({253.6f, 1.4f, 40});
    auto* wide = sea->AddComponent<MeshRenderer>(PrimitiveType::Cube);
    sea->AddComponent<LiquidWobbleDriver>();
    t.Frames(1);
    EXPECT_EQ(wide->mesh, Mesh::GradedGridCube(253.6f, 40, 1.f, 25.6f));
}

// The X cuts of a grid cube's top in world units, left to right.
std::vector<float> TopCutsX(const Mesh& m, float sizeX) {
    // Side faces have vertices on the top edge too, at the same height but with another normal, so
    // both height and normal are tested. A grid of n cells returns n + 1 cuts.
    std::vector<float> xs;
    for (const MeshVertex& v : m.vertices())
        if (v.position.y == 0.5f && v.normal.y == 1.f) xs.push_back(v.position.x * sizeX);
    // Each cut occurs once for every row along Z. Sorting puts the copies side by side, which
    // `std::unique` needs, and makes b - a non-negative, so values closer than 0.001 merge into
    // one.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [](float a, float b) { return b - a < 1e-3f; }),
             xs.end());
    return xs;
}

TEST(GridCube, AGradedOneKeepsEvenCellsAboutTheMiddleAndFewOutward) {
    const float width = 253.6f, length = 40.f;
    // The arguments are width, length, cell size and how far from the middle the even cells reach,
    // here 25 units to either side.
    const auto m = Mesh::GradedGridCube(width, length, 1.f, 25.f);
    EXPECT_EQ(m, Mesh::GradedGridCube(width, length, 1.f, 25.f)) << "one mesh per size";
    EXPECT_EQ(m->boundsMin(), Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(m->boundsMax(), Vector3(0.5f, 0.5f, 0.5f));
    const std::vector<float> xs = TopCutsX(*m, width);
    ASSERT_GE(xs.size(), 3u);
    EXPECT_NEAR(xs.front(), -width / 2, 1e-2f);
    EXPECT_NEAR(xs.back(), width / 2, 1e-2f);
    float widest = 0.f;
    for (size_t i = 1; i < xs.size(); ++i) {
        const float cell = xs[i] - xs[i - 1], mid = 0.5f * (xs[i] + xs[i - 1]);
        // A cell is judged by its midpoint. The outward branch looks back two cuts, which is in
        // range because the first cell starts at -126.8, far left of 25.
        if (std::fabs(mid) < 25.f) {
            EXPECT_LE(cell, 1.f + 1e-3f) << "at " << mid;
        } else if (mid > 25.f) {
            // Outward every cell is as long as the one inside it or longer.
            EXPECT_GE(cell + 1e-3f, xs[i - 1] - xs[i - 2]) << "at " << mid;
        }
        widest = std::max(widest, cell);
    }
    EXPECT_GT(widest, 8.f);
    // Far fewer vertices than even cells across (clamped at 128 there, two units wide).
    EXPECT_LT(xs.size() - 1, 90u);
    // Along Z: even cells of the size asked for.
    int topVertices = 0;
    for (const MeshVertex& v : m->vertices())
        if (v.position.y == 0.5f && v.normal.y == 1.f) ++topVertices;
    // A length of 40 in cells of 1 gives 41 rows, each with every X cut.
    EXPECT_EQ(topVertices, static_cast<int>(xs.size()) * 41);
    // A narrow box is even all across.
    const std::vector<float> narrow = TopCutsX(*Mesh::GradedGridCube(14.f, 40.f, 1.f, 25.f), 14.f);
    // Half the width is 7, inside the even band of 25, so 14 cells make 15 cuts.
    EXPECT_EQ(narrow.size(), 15u);
    // Every triangle faces out.
    const auto& v = m->vertices();
    const auto& idx = m->indices();
    for (size_t i = 0; i < idx.size(); i += 3) {
        const Vector3 a = v[idx[i]].position, b = v[idx[i + 1]].position,
                      c = v[idx[i + 2]].position;
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), v[idx[i]].normal), 0.f) << i;
    }
}

TEST(GridCube, IsTheUnitCubeWithItsTopSplitIntoCells) {
    const auto m = Mesh::GridCube(3, 5);
    EXPECT_EQ(m, Mesh::GridCube(3, 5)) << "one mesh per size";
    // Both limits at once: 0 is raised to 1 and 500 lowered to 128, and the result is the very
    // mesh shared for that size.
    EXPECT_EQ(Mesh::GridCube(0, 500), Mesh::GridCube(1, 128)) << "sizes are clamped";
    EXPECT_EQ(m->boundsMin(), Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(m->boundsMax(), Vector3(0.5f, 0.5f, 0.5f));
    int top = 0;
    for (const MeshVertex& v : m->vertices())
        if (v.position.y == 0.5f && v.normal.y == 1.f) ++top;
    // 3 by 5 cells have 4 by 6 corners, shared between neighbouring cells.
    EXPECT_EQ(top, 4 * 6);
    // Every triangle faces out: its winding agrees with the normal of its first vertex.
    const auto& v = m->vertices();
    const auto& idx = m->indices();
    ASSERT_EQ(idx.size() % 3, 0u);
    for (size_t i = 0; i < idx.size(); i += 3) {
        const Vector3 a = v[idx[i]].position, b = v[idx[i + 1]].position,
                      c = v[idx[i + 2]].position;
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), v[idx[i]].normal), 0.f) << i;
    }
}

}  // namespace

namespace {

TEST(EffectPrefab, AuthoredValuesLoadAndBadOnesAreReported) {
    testsupport::TestEngine t;
    RegisterEffectPrefabLoaders();
    DataErrors errors;
    auto prefab = Prefab::FromJson(nlohmann::json::parse(R"({
        "name": "Pond",
        "components": [{"type": "LiquidWobbleDriver", "amplitude": 0.3, "wavelength": 8,
                        "foamWidth": 0}],
        "children": [
            {"name": "Jelly", "components": [{"type": "DeformationDriver", "amplitude": 0.2},
                                             {"type": "SqueezeDriver", "amount": 0.9}]},
            {"name": "Cam", "components": [{"type": "FollowOffsetCamera", "offset": [1, 2, 3]},
                                           {"type": "FreeFlyCamera", "speed": 30}]}
        ]
    })"),
                                   "pond.json", errors);
    ASSERT_TRUE(prefab) << errors.Format();
    GameObject* pond = Instantiate(*prefab);
    auto* waves = pond->GetComponent<LiquidWobbleDriver>();
    ASSERT_NE(waves, nullptr);
    EXPECT_FLOAT_EQ(waves->amplitude, 0.3f);
    EXPECT_FLOAT_EQ(waves->wavelength, 8.f);
    EXPECT_FLOAT_EQ(waves->foamWidth, 0.f);
    EXPECT_FLOAT_EQ(pond->GetComponentInChildren<DeformationDriver>()->amplitude, 0.2f);
    EXPECT_FLOAT_EQ(pond->GetComponentInChildren<SqueezeDriver>()->amount, 0.9f);
    EXPECT_EQ(pond->GetComponentInChildren<FollowOffsetCamera>()->offset, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(pond->GetComponentInChildren<FreeFlyCamera>()->speed, 30.f);

    DataErrors bad;
    // The parse must fail yet go on past the first mistake: a zero wavelength, an unknown key, a
    // negative strength, a point with two numbers, and a maximum speed of 5 below the minimum of
    // 10.
    EXPECT_FALSE(Prefab::FromJson(nlohmann::json::parse(R"({
        "components": [
            {"type": "LiquidWobbleDriver", "wavelength": 0, "choppiness": 2},
            {"type": "AttractionDriver", "strength": -1, "point": [1, 2]},
            {"type": "FreeFlyCamera", "minSpeed": 10, "maxSpeed": 5}
        ]
    })"),
                                  "bad.json", bad));
    const std::string all = bad.Format();
    for (const char* part :
         {"/components/0/wavelength", "/components/0/choppiness", "/components/1/strength",
          "/components/1/point", "/components/2/maxSpeed: must be at least minSpeed"})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
}

}  // namespace
