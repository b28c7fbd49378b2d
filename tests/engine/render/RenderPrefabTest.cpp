// Render components authored in prefabs, and the errors bad values give.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/data/Prefab.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPrefabLoaders.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Runs JSON prefabs through the render component loaders, once with good values and once with bad
// ones. Both tests register the loaders before parsing. The good prefab is instantiated and its
// components are compared with the authored fields, including how they behave when the object
// moves or is hidden. The bad one must yield no prefab and leave its problems in the DataErrors.
TEST(RenderPrefab, BuildsACompositeModelWithEffects) {
    testsupport::TestEngine t;
    RegisterRenderPrefabLoaders();
    DataErrors errors;
    // Values are written in more than one form on purpose of coverage: a mesh by name or by
    // number, a colour as hex text or as a list of numbers.
    auto prefab = Prefab::FromJson(nlohmann::json::parse(R"({
        "name": "Boat",
        "components": [{"type": "BlobShadow", "radius": 1.2}],
        "children": [
            {"name": "Hull", "scale": [1.2, 0.4, 2.4],
             "components": [{"type": "MeshRenderer", "mesh": "Wedge", "color": "#F05A28", "specular": 0.5}]},
            {"name": "Glass", "position": [0, 0.5, 0],
             "components": [{"type": "MeshRenderer", "mesh": 1, "color": [0.6, 0.8, 1, 0.5],
                             "renderMode": "Transparent"}]},
            {"name": "Wake",
             "components": [{"type": "ParticleSystem", "looping": true, "startLifetime": [0.5, 1],
                             "startColor": "#FFFFFF", "startColor2": "#A0D8FF", "shape": "Box",
                             "bursts": [{"time": 0.1, "count": 4}], "rateOverTime": 0,
                             "look": "Flake", "spin": [90, 120]}]},
            {"name": "Trail",
             "components": [{"type": "LineRenderer", "width": 0.3, "color": "#FFFF00",
                             "positions": [[0, 0, 0], [0, 0, -5]], "useWorldSpace": false}]}
        ]
    })"),
                                   "boat.json", errors);
    // Stops here on failure, since the prefab is dereferenced next.
    ASSERT_TRUE(prefab) << errors.Format();
    GameObject* boat = Instantiate(*prefab);
    auto renderers = boat->GetComponentsInChildren<MeshRenderer>();
    // Found in the order of the children, so 0 is the hull and 1 is the glass.
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(renderers[0]->mesh, Mesh::Primitive(PrimitiveType::Wedge));
    EXPECT_FLOAT_EQ(renderers[0]->material.specular, 0.5f);
    // The number 1 in the JSON selects the sphere.
    EXPECT_EQ(renderers[1]->mesh, Mesh::Primitive(PrimitiveType::Sphere));
    EXPECT_TRUE(renderers[1]->material.transparent());
    // The alpha is the fourth number of the colour list; the transparency checked above comes with
    // the authored renderMode.
    EXPECT_FLOAT_EQ(renderers[1]->material.color.a, 0.5f);
    EXPECT_FLOAT_EQ(boat->GetComponent<BlobShadow>()->radius, 1.2f);
    auto* wake = boat->GetComponentInChildren<ParticleSystem>();
    ASSERT_NE(wake, nullptr);
    EXPECT_EQ(wake->shape, ParticleSystem::Shape::Box);
    // A pair of numbers fills the lower and upper ends of a range, here and for spin below.
    EXPECT_FLOAT_EQ(wake->startLifetimeMin, 0.5f);
    EXPECT_FLOAT_EQ(wake->startLifetimeMax, 1.f);
    EXPECT_EQ(wake->look, ParticleSystem::Look::Flake);
    EXPECT_FLOAT_EQ(wake->spinMin, 90.f);
    EXPECT_FLOAT_EQ(wake->spinMax, 120.f);
    EXPECT_TRUE(wake->isPlaying());  // plays on awake by default
    auto* trail = boat->GetComponentInChildren<LineRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->positionCount(), 2);
    boat->transform()->SetPosition({10, 0, 0});
    // The second point is (0, 0, -5) in local space, so its world X is 0 + 10. With world-space
    // points it would have stayed at 0.
    EXPECT_FLOAT_EQ(trail->WorldPosition(1).x, 10.f);  // local points follow the object
    EXPECT_EQ(MeshRenderer::All().size(), 2u);
    boat->SetActive(false);
    // Hiding the boat takes its renderers out of the list even though the objects still exist.
    EXPECT_TRUE(MeshRenderer::All().empty());
}

TEST(RenderPrefab, ReportsEveryBadValue) {
    testsupport::TestEngine t;
    RegisterRenderPrefabLoaders();
    DataErrors errors;
    // Several faults are spread over three components, and some share a component, so reading must
    // carry on after the first. Among them are a far plane at 1 in front of a near plane at 5, a
    // size range whose lower end is above its upper, and a burst without a count.
    EXPECT_FALSE(Prefab::FromJson(nlohmann::json::parse(R"({
        "components": [
            {"type": "MeshRenderer", "mesh": "Torus", "emission": 3},
            {"type": "Camera", "fieldOfView": 0, "nearClipPlane": 5, "farClipPlane": 1},
            {"type": "ParticleSystem", "startSize": [2, 1], "shape": "Star", "bursts": [{"time": 1}],
             "look": "Square", "streakSeconds": -1}
        ]
    })"),
                                  "bad.json", errors));
    const std::string all = errors.Format();
    // Looks for fragments instead of comparing the full text. Where just the pointer is listed,
    // the message may be reworded freely; where words follow it, they are fixed.
    for (const char* part :
         {"/components/0/mesh: unknown PrimitiveType name \"Torus\"", "/components/0/emission",
          "/components/1/fieldOfView", "/components/1/farClipPlane: must be beyond nearClipPlane",
          "/components/2/startSize", "/components/2/shape: unknown ParticleShape name \"Star\"",
          "/components/2/bursts/0", "/components/2/look: unknown ParticleLook name \"Square\"",
          "/components/2/streakSeconds"})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
}

}  // namespace
