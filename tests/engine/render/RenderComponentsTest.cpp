// Composite models, world bounds and line points: what game code builds and reads back.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/CompositeModel.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Builds render objects the way game code does and reads back the results. Part descriptions
// become named children carrying a MeshRenderer, which are then found by name, measured in world
// space, recoloured and destroyed. The second test resizes a line and passes indices outside it,
// checking the log and the points that remain.
TEST(RenderComponents, CompositeModelsAreNamedPartsWithTheirOwnMaterials) {
    testsupport::TestEngine t;
    const CompositeModel car{
        "Car",
        {{"Body", PrimitiveType::Cube, {0, 0.5f, 0}, {}, {1.2f, 0.5f, 2.2f}, Color::red()},
         {"Wheel",
          PrimitiveType::Cylinder,
          {0.6f, 0.25f, 0.7f},
          {0, 0, 90},
          {0.5f, 0.1f, 0.5f},
          Color::black()},
         {"Glass",
          PrimitiveType::Cube,
          {0, 1, 0},
          {},
          {1, 0.4f, 1},
          Color{0.6f, 0.8f, 1, 0.5f},
          RenderMode::Transparent}}};
    GameObject* a = car.Build();
    GameObject* b = car.Build();
    // Moves one copy alone, so the bounds measured below must include the parent's position.
    a->transform()->SetPosition({10, 0, 0});
    Transform* wheel = a->transform()->Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    auto* r = wheel->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->mesh, Mesh::Primitive(PrimitiveType::Cylinder));
    EXPECT_TRUE(a->transform()
                    ->Find("Glass")
                    ->gameObject()
                    ->GetComponent<MeshRenderer>()
                    ->material.transparent());

    // A cylinder on its side: 2 long along Y before the turn, so 2 x 0.1 wide along X after it.
    Vector3 lo, hi;
    ASSERT_TRUE(r->GetWorldBounds(lo, hi));
    EXPECT_NEAR(hi.x - lo.x, 0.2f, 1e-3f);
    // The cylinder is 1 across and scaled by 0.5. The tolerance is wider here because the facets
    // of a round shape may fall short of the full circle.
    EXPECT_NEAR(hi.y - lo.y, 0.5f, 0.03f);
    // The centre is the model's 10 plus the wheel's own 0.6.
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 10.6f, 1e-3f);

    // Each copy has its own material: recolouring one part leaves the other model alone.
    r->material.color = Color::yellow();
    EXPECT_EQ(
        b->transform()->Find("Wheel")->gameObject()->GetComponent<MeshRenderer>()->material.color,
        Color::black());
    // Two models of three parts. After one is destroyed and a frame has run, three renderers are
    // left in the list.
    EXPECT_EQ(MeshRenderer::All().size(), 6u);
    Object::Destroy(b);
    t.Frames(1);
    EXPECT_EQ(MeshRenderer::All().size(), 3u);
}

TEST(RenderComponents, LinePointsResizeAndRefuseBadIndices) {
    testsupport::TestEngine t;
    GameObject* go = GameObject::Create("Guide");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(2, {0, 0, 5});
    // Has to exist before the bad calls so that it can catch their messages.
    LogCapture log;
    line->SetPosition(3, {1, 1, 1});
    line->SetPosition(-1, {1, 1, 1});
    EXPECT_EQ(log.Count("LineRenderer.SetPosition: index 3 is out of bounds (positionCount 3)"),
              1u);
    // The refused writes left the last valid point as it was, and reading outside the line gives a
    // zero vector.
    EXPECT_EQ(line->GetPosition(2), (Vector3{0, 0, 5}));
    EXPECT_EQ(line->GetPosition(7), Vector3{});
    // A negative count is treated as zero.
    line->SetPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);
    line->SetPositionCount(2);
    EXPECT_EQ(line->GetPosition(1), Vector3{});  // new points start at the origin
}

}  // namespace
