// Static batching: merged scenery draws where its parts drew, in their colours, with the parts'
// renderers gone and everything else on them kept; what moves or blends is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatch.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// The parent is set before the local values, so position, turn and scale are relative to it. Under
// the first test's root, at {3, 0, -2} and scaled by 2, a piece at {1, 0, 1} is centred at {5, 0,
// 0} in the world.
MeshRenderer* Piece(Transform* parent, PrimitiveType mesh, Vector3 at, Vector3 euler, Vector3 scale,
                    Color colour) {
    GameObject* go = GameObject::Create("Piece", parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    return go->AddComponent<MeshRenderer>(mesh, colour);
}

// Merged renderers are told apart by their object's name, StaticBatch. The parts are called Piece,
// so the ones left alone stay out of the list.
std::vector<MeshRenderer*> Batches(GameObject* root) {
    std::vector<MeshRenderer*> out;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
        if (r->gameObject()->name == "StaticBatch") out.push_back(r);
    return out;
}

TEST(StaticBatch, MergesByColourAndCellWhereThePartsDrew) {
    testsupport::TestEngine t;
    GameObject* root = GameObject::Create("Scenery");
    root->transform()->SetPosition({3, 0, -2});
    root->transform()->SetLocalScale({2, 2, 2});
    const Color red = Color::Hex(0xFF0000), green = Color::Hex(0x00FF00);
    // Two red parts in one cell (one turned), one red far away, one green: three batches.
    std::vector<MeshRenderer*> parts = {
        Piece(root->transform(), PrimitiveType::Cube, {1, 0, 1}, {0, 45, 0}, {1, 2, 1}, red),
        Piece(root->transform(), PrimitiveType::Sphere, {2, 1, 2}, {}, {1, 1, 1}, red),
        Piece(root->transform(), PrimitiveType::Cube, {100, 0, 0}, {}, {1, 1, 1}, red),
        Piece(root->transform(), PrimitiveType::Cylinder, {0, 0, 3}, {}, {1, 1, 1}, green)};
    // Combine takes the renderers away, so the pointers in parts must not be followed after it.
    // The shadow is the way back to the first part's object.
    auto* shadow = parts[0]->gameObject()->AddComponent<BlobShadow>();
    // Left alone: a blended part and one on a hidden object.
    MeshRenderer* glass =
        Piece(root->transform(), PrimitiveType::Cube, {0, 2, 0}, {}, {1, 1, 1}, red);
    // It has the same red as the parts that merge, so the render mode has to be what keeps it out.
    glass->material.renderMode = RenderMode::Transparent;
    MeshRenderer* hidden =
        Piece(root->transform(), PrimitiveType::Cube, {0, 3, 0}, {}, {1, 1, 1}, red);
    hidden->gameObject()->SetActive(false);

    // The box starts inside out, so the first part's corners replace both ends whatever their
    // values are.
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (MeshRenderer* r : {parts[0], parts[1]}) {
        Vector3 a, b;
        ASSERT_TRUE(r->GetWorldBounds(a, b));
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], a[k]);
            hi[k] = std::max(hi[k], b[k]);
        }
    }
    // Taken before Combine, while the parts still have their renderers. The sum of both counts is
    // what later identifies the batch made of these two.
    const size_t vertices = parts[0]->mesh->vertices().size() + parts[1]->mesh->vertices().size();

    // The result counts parts merged, not batches made: two near reds, one far red and one green
    // give 4, in three batches.
    EXPECT_EQ(StaticBatch::Combine(root, 40.f), 4);
    const std::vector<MeshRenderer*> batches = Batches(root);
    ASSERT_EQ(batches.size(), 3u);
    int reds = 0;
    bool sawNear = false;
    for (MeshRenderer* b : batches) {
        if (b->material.color == red) ++reds;
        // The far red cube and the green cylinder are batches of one part each. The bounds below
        // belong to the near pair, so other vertex counts are passed over.
        if (b->mesh->vertices().size() != vertices) continue;
        sawNear = true;
        Vector3 a, c;
        ASSERT_TRUE(b->GetWorldBounds(a, c));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(a[k], lo[k], 1e-3f) << k;
            EXPECT_NEAR(c[k], hi[k], 1e-3f) << k;
        }
    }
    EXPECT_EQ(reds, 2);
    EXPECT_TRUE(sawNear) << "the two near red parts are not one batch";
    EXPECT_EQ(shadow->gameObject()->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(shadow->gameObject()->GetComponent<BlobShadow>(), nullptr) << "lost its shadow";
    EXPECT_NE(glass->gameObject()->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(hidden->gameObject()->GetComponent<MeshRenderer>(), nullptr);
}

TEST(StaticBatch, AHiddenRootIsBatchedAndShowsWithIt) {
    testsupport::TestEngine t;
    GameObject* room = GameObject::Create("Room");
    Piece(room->transform(), PrimitiveType::Cube, {0, 0, 0}, {}, {1, 1, 1}, Color::white());
    room->SetActive(false);
    // Here the root itself is inactive and its part is still merged, unlike the hidden child in
    // the test above, which keeps its renderer.
    EXPECT_EQ(StaticBatch::Combine(room), 1);
    // Counts batches in the global renderer list, not under the room, because that list has to
    // follow the room being hidden and shown.
    const auto drawn = [] {
        const auto& all = MeshRenderer::All();
        return std::count_if(all.begin(), all.end(), [](MeshRenderer* r) {
            return r->gameObject()->name == "StaticBatch";
        });
    };
    EXPECT_EQ(drawn(), 0);
    room->SetActive(true);
    EXPECT_EQ(drawn(), 1);
}

}  // namespace
