// The world around the race course, on every shipped level: land or water under both sides of
// the course all along it, no two drawn faces in one plane (they flicker in stripes), the
// forms' moving parts moving, and none of it in a race that nobody draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/RaceScene.h"
#include "scenes/RaceSceneSettings.h"
#include "scenes/SceneBuild.h"
#include "scenes/SceneRegistry.h"
#include "tests/scenes/ScenesFixture.h"
#include "vehicle_race/FormMotion.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/RaceLayers.h"
#include "vehicle_race/RaceVisuals.h"
#include "vehicle_race/RaceWorld.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"

namespace scenestest {
namespace {

using engine::MeshRenderer;
using engine::Vector3;

class RaceWorldTest : public ScenesTest {
protected:
    ~RaceWorldTest() override { RaceVisuals::SetWanted(true); }

    // The race of shipped level `level`, built and run for two frames (the world comes with
    // the course).
    void Race(int level, bool drawn) {
        RaceVisuals::SetWanted(drawn);
        SceneRegistry scenes(launch());
        RaceSceneOptions options;
        options.testing = true;
        options.level = level;
        scenes.Add<RaceSceneSettings>(SceneId::VehicleRace,
                                      [options](SceneBuild& b, const RaceSceneSettings& s) {
                                          BuildRaceScene(b, s, options);
                                      });
        ASSERT_TRUE(scenes.ok()) << scenes.problems().Format();
        t.engine().SwitchScene(BuildIndex(SceneId::VehicleRace));
        t.Frames(2);
        ASSERT_NE(LEVELMANAGER::Instance, nullptr);
        ASSERT_TRUE(LEVELMANAGER::Instance->courseBuilt());
    }

    static int Levels() { return static_cast<int>(RaceContent::Get().levels.Data.size()); }

    int Colliders() {
        int n = 0;
        for (engine::Component* c : t.engine().activeScene().components())
            if (dynamic_cast<engine::Collider*>(c)) ++n;
        return n;
    }
};

struct Box {
    Vector3 lo, hi;
    bool yOnly;  // a cylinder: only its caps are flat
    const MeshRenderer* r;
};

// The drawn boxes square to the world: cubes, and cylinders standing upright.
std::vector<Box> SquareBoxes() {
    std::vector<Box> out;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        const auto type = r->mesh->name();
        const bool cube = type == "Cube", cylinder = type == "Cylinder";
        if (!cube && !cylinder) continue;
        const engine::Quaternion q = r->transform()->rotation();
        const Vector3 axes[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
        bool square = true;
        for (const Vector3& a : axes)
            square =
                square && std::fabs(std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z) - 1.f) < 1e-4f;
        if (!square || (cylinder && std::fabs(std::fabs(axes[1].y) - 1.f) > 1e-4f)) continue;
        Box b{};
        if (!r->GetWorldBounds(b.lo, b.hi)) continue;
        b.yOnly = cylinder;
        b.r = r;
        out.push_back(b);
    }
    return out;
}

std::string Where(const Box& b) {
    const engine::Transform* t = b.r->transform();
    std::string path = t->gameObject()->name;
    for (const engine::Transform* p = t->parent(); p; p = p->parent())
        path = p->gameObject()->name + "/" + path;
    return path;
}

TEST_F(RaceWorldTest, EveryLevelHasLandOrWaterUnderBothSidesOfTheCourse) {
    for (int level = 0; level < Levels(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Race(level, true);
        const auto& placed = LEVELMANAGER::Instance->placed;
        int misses = 0;
        for (float z = placed.front().startZ + 0.25f; z < placed.back().endZ; z += 1.f) {
            engine::RaycastHit hit;
            // The course's ground in the player's lane.
            if (!engine::Physics::Raycast(Vector3(-1.5f, 300.f, z), Vector3::down(), hit, 600.f,
                                          race_layers::kGroundMask,
                                          engine::QueryTriggerInteraction::Ignore))
                continue;
            const float ground = hit.point.y;
            for (float x : {-12.f, 12.f, -60.f, 60.f}) {
                // The highest drawn top there that lies below the course: the land beside it.
                float best = -1e30f;
                for (const MeshRenderer* r : MeshRenderer::All()) {
                    Vector3 lo, hi;
                    // The props' merged meshes stand on the land; they are not land.
                    if (r->mesh->name() == "Scenery" || !r->GetWorldBounds(lo, hi)) continue;
                    if (x < lo.x || x > hi.x || z < lo.z || z > hi.z) continue;
                    if (hi.y <= ground + 0.05f) best = std::max(best, hi.y);
                }
                if (best > ground - 25.f) continue;
                if (misses++ < 5)
                    ADD_FAILURE() << "nothing under x " << x << " z " << z << " (course at "
                                  << ground << ")";
            }
        }
        EXPECT_EQ(misses, 0);
    }
}

TEST_F(RaceWorldTest, NoTwoDrawnFacesLieInOnePlane) {
    for (int level = 0; level < Levels(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Race(level, true);
        const std::vector<Box> boxes = SquareBoxes();
        ASSERT_GT(boxes.size(), 30u) << "the course and the land";
        int shared = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                for (int axis = 0; axis < 3; ++axis) {
                    if ((a.yOnly || b.yOnly) && axis != 1) continue;
                    for (int side = 0; side < 2; ++side) {
                        const float fa = side ? a.hi[axis] : a.lo[axis];
                        const float fb = side ? b.hi[axis] : b.lo[axis];
                        if (std::fabs(fa - fb) > 1e-3f) continue;
                        float area = 1.f;
                        for (int o = 0; o < 3; ++o) {
                            if (o == axis) continue;
                            area *= std::max(
                                0.f, std::min(a.hi[o], b.hi[o]) - std::max(a.lo[o], b.lo[o]));
                        }
                        if (area <= 1e-3f) continue;
                        if (shared++ < 5)
                            ADD_FAILURE() << Where(a) << " and " << Where(b) << " share a "
                                          << (side ? '+' : '-') << "xyz"[axis] << " face of "
                                          << area << " square units";
                    }
                }
            }
        EXPECT_EQ(shared, 0);
    }
}

// The props are merged across their colours (each part's colour on its vertices) into meshes
// that cover a short stretch of one side, so the renderer can leave out those behind the camera
// or past the fog; none of them keeps the faces on the ground under a prop.
TEST_F(RaceWorldTest, PropsAreMergedIntoShortColouredStretchesOfOneSide) {
    Race(0, true);
    int near = 0, multicoloured = 0;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (r->mesh->name() != "Scenery") continue;
        const engine::Mesh& m = *r->mesh;
        ASSERT_EQ(m.colors().size(), m.vertices().size());
        for (size_t i = 1; i < m.colors().size(); ++i)
            if (!(m.colors()[i] == m.colors()[0])) {
                ++multicoloured;
                break;
            }
        Vector3 lo, hi;
        ASSERT_TRUE(r->GetWorldBounds(lo, hi));
        EXPECT_TRUE(lo.x > 0.f || hi.x < 0.f) << "one side of the course";
        if (hi.y - lo.y > 15.f) continue;  // the far hills, in long stretches of their own
        ++near;
        EXPECT_LT(hi.z - lo.z, 60.f) << "a stretch of props from z " << lo.z;
        // A face turned down at the foot of the mesh (a base on the land) is never seen.
        const auto& v = m.vertices();
        const auto& idx = m.indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            if (v[idx[i]].normal.y < -0.95f && v[idx[i]].position.y < lo.y + 0.01f)
                ADD_FAILURE() << "a face on the ground at z " << v[idx[i]].position.z;
    }
    EXPECT_GT(near, 10) << "both sides, stretch after stretch";
    EXPECT_GT(multicoloured, near / 2);
}

TEST_F(RaceWorldTest, ARaceNobodyDrawsBuildsNoneOfItAndTheWorldAddsNoCollider) {
    Race(1, true);
    const int drawnColliders = Colliders();
    EXPECT_NE(InActive("World"), nullptr);
    EXPECT_TRUE(InActive("World")->GetComponent<RaceWorld>()->built());
    EXPECT_FALSE(engine::BlobShadow::All().empty()) << "the racers cast shadows";

    Race(1, false);
    EXPECT_EQ(InActive("World"), nullptr);
    EXPECT_TRUE(MeshRenderer::All().empty());
    EXPECT_TRUE(engine::BlobShadow::All().empty());
    EXPECT_EQ(Colliders(), drawnColliders) << "the look is drawing only";
}

TEST_F(RaceWorldTest, WheelsTurnWithTheDistanceAndLimbsSwingOnlyWhileRunning) {
    Race(0, true);
    VehicleMainController* player = GameManager::instance->vehicleMainControllers.front();
    auto part = [&](VehicleController* form, const char* name) {
        engine::Transform* t = form->meshRenderer->transform()->Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t;
    };
    auto angle = [](const engine::Transform* t, const engine::Quaternion& from) {
        return engine::Quaternion::Angle(from, t->localRotation());
    };
    auto carry = [&](float distance, int frames) {
        for (int i = 0; i < frames; ++i) {
            player->transform()->SetPosition(player->transform()->position() +
                                             Vector3(0.f, 0.f, distance / frames));
            t.Frames(1);
        }
    };

    VehicleController* stickman = player->FindForm(VehicleType::Stickman);
    ASSERT_NE(stickman->meshRenderer, nullptr);
    engine::Transform* leg = part(stickman, "LegL");
    const engine::Quaternion rest = leg->localRotation();
    float widest = 0.f;
    for (int i = 0; i < 30; ++i) {
        carry(0.1f, 1);  // 6 units a second
        widest = std::max(widest, angle(leg, rest));
    }
    EXPECT_GT(widest, 20.f) << "a running stickman swings its legs";
    t.Seconds(2.0);  // standing still
    EXPECT_LT(angle(leg, rest), 2.f) << "and stands straight at rest";

    player->OnChangeNewController(VehicleType::Car);
    t.Frames(30);
    VehicleController* car = player->FindForm(VehicleType::Car);
    ASSERT_NE(car->meshRenderer, nullptr);
    engine::Transform* wheel = part(car, "WheelFL");
    const engine::Quaternion before = wheel->localRotation();
    // A quarter turn of a wheel of radius 0.3 is 0.47 units.
    carry(0.3f * engine::Mathf::PI * 0.5f, 10);
    EXPECT_NEAR(angle(wheel, before), 90.f, 3.f);
    EXPECT_NEAR(FormMotion::WheelTurn(2.f * engine::Mathf::PI, 1.f), 360.f, 1e-3f);
}

}  // namespace
}  // namespace scenestest
