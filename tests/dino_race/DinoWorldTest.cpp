// The world round the dino course, on every shipped level: land or water beside both sides of
// the course all along it, under the course's own top, and nothing of it a racer could hit;
// and the world table's problems reported where they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dino_race/DinoLayers.h"
#include "dino_race/DinoWorld.h"
#include "dino_race/DinoWorldLooks.h"
#include "dino_race/LevelManager.h"
#include "dino_race/ObstacleBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"
#include "tests/dino_race/DinoFixture.h"

namespace dinotest {
namespace {

using engine::MeshRenderer;
using engine::Vector3;

// Compares the scenery with the course it surrounds, then checks how the loader treats a faulty
// scenery table. For each shipped level a race is built and its colliders are counted; DinoWorld
// is added afterwards and must leave that count as it was. Rays cast down on the course give the
// ground height, which is compared with the scenery's tops taken from renderer bounds. The loader
// test starts from one small valid table and breaks it in one place per case.
int Colliders(engine::Scene& scene) {
    int n = 0;
    for (engine::Component* c : scene.components())
        if (dynamic_cast<engine::Collider*>(c)) ++n;
    return n;
}

TEST_F(DinoTest, EveryLevelStandsInLandOrWaterAllAlongBothSides) {
    ASSERT_TRUE(loaded) << loadProblems;
    const std::vector<LevelDataSO> shipped = content.levels.levels;
    for (size_t li = 0; li < shipped.size(); ++li) {
        SCOPED_TRACE(shipped[li].name + " (" + shipped[li].look + ")");
        DinoContent c = content;
        // One level at a time, so the race is built on exactly the level named in the trace.
        c.levels.levels = {shipped[li]};
        RaceWith(c);
        engine::Scene& scene = engine::SceneManager::GetActiveScene();
        // Counted after the race is built and before the scenery exists, so any difference is the
        // scenery's doing.
        const int before = Colliders(scene);
        auto* world = engine::GameObject::Create("DinoWorld")->AddComponent<DinoWorld>();
        // The table is handed over after the component is added and before the first frame runs;
        // the two frames that follow are when the world gets built.
        world->table = &c.world;
        Frames(2);
        ASSERT_TRUE(world->built());
        EXPECT_EQ(Colliders(scene), before) << "the world is drawn, never hit";

        const LevelManager& lm = *LevelManager::Instance;
        int misses = 0;
        // One sample per unit of length, half a unit in, which keeps the samples off the seams
        // between pieces that start at whole units.
        for (float z = lm.levelStartingZ() + 0.5f; z < lm.levelEndingZPos(); z += 1.f) {
            engine::RaycastHit hit;
            // The course's ground in the player's lane.
            if (!engine::Physics::Raycast(Vector3(-1.5f, 300.f, z), Vector3::down(), hit, 600.f,
                                          dino_layers::kDetectionMask,
                                          engine::QueryTriggerInteraction::Ignore))
                continue;
            // A wall, rock or logs stand on the course; the ground is under them.
            const auto* ob = hit.collider->GetComponent<ObstacleBehaviour>();
            // On an obstacle the ray returns its top, not the ground. Comparing with that would
            // call the land far too low, so these samples are left out.
            if (ob && (HasBit(ob->behaviours, Behaviours::VerticalClimb) ||
                       HasBit(ob->behaviours, Behaviours::Rock) ||
                       HasBit(ob->behaviours, Behaviours::Timber)))
                continue;
            const float ground = hit.point.y;
            // Both sides are sampled twice, close to the course at 12 and far out at 60.
            for (float x : {-12.f, 12.f, -60.f, 60.f}) {
                // The highest top of the land or the river there, which must lie under the
                // course's and not far below it.
                float best = -1e30f;
                // The scenery has no colliders for a ray to hit, so its height is worked out from
                // the bounds of the drawn pieces, picked by name.
                for (const MeshRenderer* r : MeshRenderer::All()) {
                    const std::string& name = r->gameObject()->name;
                    if (name != "Land" && name != "LandSlope" && name != "River") continue;
                    Vector3 lo, hi;
                    if (!r->GetWorldBounds(lo, hi)) continue;
                    // The bounding box serves as the footprint: a piece counts only if the sample
                    // lies inside it in x and z.
                    if (x < lo.x || x > hi.x || z < lo.z || z > hi.z) continue;
                    float top = hi.y;
                    if (name == "LandSlope") {
                        // A wedge: its top rises along its forward axis.
                        float u = (z - lo.z) / (hi.z - lo.z);
                        // Turns the fraction round for a wedge facing backwards. For a box from z
                        // 10 to 20 and y 0 to 4, z 12.5 gives u = 0.25 and a top of 1; facing
                        // backwards u is 0.75 and the top 3.
                        if (r->transform()->forward().z < 0.f) u = 1.f - u;
                        top = lo.y + (hi.y - lo.y) * u;
                    }
                    best = std::max(best, top);
                }
                // Accepts a top from just under 3 below the ground up to 0.01 above it. Where no
                // piece covers the spot, best is still -1e30 and the sample counts as a miss.
                if (best <= ground + 0.01f && best > ground - 3.f) continue;
                // Only the first five misses of a level are described, while all are counted; one
                // missing piece would otherwise flood the output.
                if (misses++ < 5)
                    ADD_FAILURE() << "at x " << x << " z " << z << " the world's top is " << best
                                  << ", the course's " << ground;
            }
        }
        EXPECT_EQ(misses, 0);
    }
}

TEST(DinoWorldLooksData, ProblemsAreReportedAtTheirPointer) {
    const std::string good = R"({"looks": {"a": {"sky": {"top": "#000000", "horizon": "#000000",
        "bottom": "#000000"}, "ambientSky": "#000000", "ambientGround": "#000000",
        "colors": {"land": "#111111", "river": "#222222", "hill": "#333333", "leaf": "#444444"},
        "props": [{"prop": "tree"}]}},
        "props": {"hill": {"parts": [{"mesh": "Cone", "color": "hill"}]}, "tree": {"parts": [{"mesh": "Cone", "color": "leaf"}]}}})";
    // Each case replaces the first occurrence of one text in the valid table, so it has a single
    // fault and the message must name that place.
    const struct {
        const char* what;
        std::string from, to, expected;
    } cases[] = {
        {"a prop no look defines", R"({"prop": "tree"})", R"({"prop": "palm"})",
         "world.json: /looks/a/props: no prop \"palm\" in /props"},
        {"a colour key no look has", R"("color": "leaf")", R"("color": "fern")",
         "world.json: /props/tree/parts/0/color: a prop's colour is \"#RRGGBB\" or a key of the "
         "looks' colors, not \"fern\""},
        {"a colour the world paints with", R"("river": "#222222", )", "",
         "world.json: /looks: no colour \"river\""},
        {"fog ending before it starts", R"("ambientGround": "#000000",)",
         R"("ambientGround": "#000000", "fogStart": 50, "fogEnd": 20,)",
         "world.json: /looks/a/fogEnd: the fog must end after it starts"},
    };
    {
        engine::DataErrors errors;
        DinoWorldLooks out;
        EXPECT_TRUE(LoadDinoWorldLooks(nlohmann::json::parse(good), "world.json", out, errors))
            << errors.Format();
        // The table has one look, so an unknown name must lead to it and not to a null pointer.
        EXPECT_EQ(out.Look("none"), &out.looks.at("a")) << "an unknown look falls to the first";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = good;
        const size_t at = text.find(c.from);
        // Stops the case if the text to replace no longer occurs in the table; replacing at npos
        // would throw.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        engine::DataErrors errors;
        DinoWorldLooks out;
        // A marker value set before loading, to show whether a failed load wrote to the output.
        out.bankWidth = 7.f;
        EXPECT_FALSE(LoadDinoWorldLooks(nlohmann::json::parse(text), "world.json", out, errors));
        // Looks for the message inside the whole report, so a fault that causes further messages
        // still passes.
        EXPECT_NE(errors.Format().find(c.expected), std::string::npos) << errors.Format();
        EXPECT_EQ(out.bankWidth, 7.f) << "a broken table leaves what it was given";
    }
}

}  // namespace
}  // namespace dinotest
