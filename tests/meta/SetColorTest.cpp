// A renderer's own look: the colour tweens in over 0.1 s without touching another renderer of
// the same look; a "texture" lands at once on the material slot it names.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "meta/SetColor.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using metatest::MetaTest;

constexpr Color kGrey = Color::Hex(0x808080);
constexpr Color kRed = Color::Hex(0xFF0000);

using SetColorTest = MetaTest;

// At 0.02 s per step the 0.1 s tween needs five steps. After two steps the colour must lie
// strictly between grey and red, and after seven it must have arrived. The second renderer starts
// from the same grey, so a change to a shared material would show up there.
TEST_F(SetColorTest, TheColourTweensInOnThisRendererOnly) {
    GameObject* a = GameObject::Create("A");
    auto* ra = a->AddComponent<MeshRenderer>(engine::PrimitiveType::Cube, kGrey);
    auto* rb =
        GameObject::Create("B")->AddComponent<MeshRenderer>(engine::PrimitiveType::Cube, kGrey);
    auto* set = a->AddComponent<SetColor>();
    set->color = kRed;
    Steps(2);  // started, 0.02 s in
    EXPECT_NE(ra->material.color, kRed) << "a tween, not a jump";
    EXPECT_NE(ra->material.color, kGrey);
    Steps(5);
    EXPECT_EQ(ra->material.color, kRed);
    EXPECT_EQ(rb->material.color, kGrey);
}

// The model has two renderers, its own and that of its child. Slot 1 reaches the child's roof and
// slot 5 lies past the end, so there both must stay grey.
TEST_F(SetColorTest, ATextureLandsAtOnceOnTheSlotItNamesAndABadSlotChangesNothing) {
    for (int slot : {1, 5}) {
        SCOPED_TRACE(slot);
        GameObject* model = GameObject::Create("Model");
        auto* body = model->AddComponent<MeshRenderer>(engine::PrimitiveType::Cube, kGrey);
        auto* roof = GameObject::Create("Roof", model->transform())
                         ->AddComponent<MeshRenderer>(engine::PrimitiveType::Cube, kGrey);
        auto* set = model->AddComponent<SetColor>();
        set->changeTexture = true;
        set->MatIndex = slot;
        set->texture = kRed;
        // A single step is enough here, since a texture change does not tween.
        Steps(1);
        EXPECT_EQ(body->material.color, kGrey);
        EXPECT_EQ(roof->material.color, slot == 1 ? kRed : kGrey);
    }
}

}  // namespace
