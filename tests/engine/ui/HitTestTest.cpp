/*
 * Checks which element a screen point hits, which object then receives the click, and in what
 * order and with what geometry and colour the draw list presents the same elements. Scenes are
 * built from overlapping canvases, images and buttons, and taps or raycasts go through `es`. Hit
 * order and draw order have to agree: canvases go by sorting order, then elements by their place
 * in the hierarchy, and what is drawn last is hit first. The draw list tests check the drawing
 * half of this by names, corners and blended colours.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {

using HitTest = UiTest;

TEST_F(HitTest, LaterSiblingsAndHigherCanvasesAreInFront) {
    int a = 0, b = 0, front = 0;
    Canvas* main = MakeCanvas("Main", 0);
    Button* ba = ButtonAt(main, "A", {0, 0}, {200, 200}, &a);
    // A spans x from -100 to 100 and B from 0 to 200, so x = 50 is on both and x = -80 is on A
    // alone.
    ButtonAt(main, "B", {100, 0}, {200, 200}, &b);  // overlaps A's right half

    es.TapAt(At(50, 0));   // both: B is the later sibling
    es.TapAt(At(-80, 0));  // A only
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    // Another canvas created later but with a lower order stays behind; raising it brings
    // it forward.
    Canvas* popup = MakeCanvas("Popup", -1);
    // A strip 40 high, from y = -20 to 20. Taps at y = 0 can meet it, while the later one at y =
    // 50 passes above it and tests A against B by themselves.
    ButtonAt(popup, "Front", {0, 0}, {400, 40}, &front);
    es.TapAt(At(-80, 0));
    EXPECT_EQ(front, 0);
    EXPECT_EQ(a, 2);
    popup->sortingOrder = 5;
    es.TapAt(At(-80, 0));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(a, 2);

    // Moving A to the end of its siblings puts it over B.
    ba->transform()->SetAsLastSibling();
    es.TapAt(At(60, 50));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);

    // At y = 0 the popup's strip is under the point too, so all three buttons are listed, front
    // first. A greater depth means nearer to the viewer.
    const auto hits = es.RaycastAll(At(60, 0));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name, "Front");
    EXPECT_EQ(hits[1].gameObject->name, "A");
    EXPECT_EQ(hits[2].gameObject->name, "B");
    EXPECT_GT(hits[0].depth, hits[1].depth);
}

// A full-screen image over a button; what lets the tap through and what does not.
struct BlockerCase {
    const char* name;
    void (*setup)(Image* blocker);
    bool buttonClicked;
};

// Being invisible is not enough to let a tap through: a clear colour and a group alpha of 0 both
// still block. It takes switching off the raycast flag, the object, the graphic or the group's
// `blocksRaycasts`.
const BlockerCase kBlockerCases[] = {
    {"raycast target", [](Image*) {}, false},
    {"transparent raycast target", [](Image* i) { i->color = Color::clear(); }, false},
    {"no raycast target", [](Image* i) { i->raycastTarget = false; }, true},
    {"hidden", [](Image* i) { i->gameObject()->SetActive(false); }, true},
    {"graphic disabled", [](Image* i) { i->SetEnabled(false); }, true},
    {"group lets hits through",
     [](Image* i) { i->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, true},
    {"group fully transparent",
     [](Image* i) { i->gameObject()->AddComponent<CanvasGroup>()->alpha = 0; }, false},
};

TEST_F(HitTest, AFullScreenBlockerStopsTapsUnlessItLetsThemThrough) {
    for (const BlockerCase& c : kBlockerCases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        Canvas* canvas = MakeCanvas();
        Button* button = ButtonAt(canvas, "Play", {0, -600}, {300, 120}, &clicks);
        auto* blockerRt = RectTransform::Create("Blocker", Rect(canvas));
        // Anchors from {0, 0} to {1, 1} with no offsets stretch the blocker over its whole parent.
        // It is created after the button, so as the later sibling it lies in front.
        blockerRt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        Image* blocker = blockerRt->gameObject()->AddComponent<Image>();
        blocker->color = {0, 0, 0, 0.5f};
        c.setup(blocker);
        EXPECT_EQ(es.TapOn(button), c.buttonClicked);
        EXPECT_EQ(clicks, c.buttonClicked ? 1 : 0);
        canvas->gameObject()->SetActive(false);  // out of the way of the next case
    }
}

TEST_F(HitTest, ATapOnAButtonsLabelClicksTheButton) {
    int clicks = 0;
    Canvas* canvas = MakeCanvas();
    Button* b = ButtonAt(canvas, "Claim", {0, 0}, {300, 100}, &clicks);
    auto* labelRt = RectTransform::Create("Label", Rect(b));
    labelRt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Text* label = labelRt->gameObject()->AddComponent<Text>();
    label->text = "CLAIM";
    // The raycast reports the label, the frontmost graphic, while the tap below returns the
    // button, because a click goes up from the graphic hit to a parent that handles it.
    EXPECT_EQ(es.RaycastTop(At(0, 0)), label->gameObject());
    EXPECT_EQ(es.TapAt(At(0, 0)), b->gameObject());
    // Aiming at the label counts as a success although the button takes the click. With the tap
    // before it this makes 2; the raycast clicks nothing.
    EXPECT_TRUE(es.TapOn(label));
    EXPECT_EQ(clicks, 2);
}

TEST_F(HitTest, RotatedAndScaledElementsAreHitWhereTheyAreDrawn) {
    int clicks = 0;
    Canvas* canvas = MakeCanvas();
    Button* b = ButtonAt(canvas, "Bar", {0, 0}, {400, 40}, &clicks);
    // The 400 by 40 bar turned by 90 degrees covers x from -20 to 20 and y from -200 to 200, so
    // (150, 0) now misses and (0, 150) hits.
    b->transform()->SetLocalEulerAngles({0, 0, 90});  // now a tall thin bar
    es.TapAt(At(150, 0));
    EXPECT_EQ(clicks, 0);
    es.TapAt(At(0, 150));
    EXPECT_EQ(clicks, 1);
    // Scaling acts along the bar's own x axis, which points up after the turn. The length falls to
    // 400 * 0.25 = 100, or y from -50 to 50, so 150 misses and 45 hits.
    b->transform()->SetLocalScale({0.25f, 1, 1});  // its length, now upright, to 100
    es.TapAt(At(0, 150));
    EXPECT_EQ(clicks, 1);
    es.TapAt(At(0, 45));
    EXPECT_EQ(clicks, 2);
}

TEST_F(HitTest, DrawListFollowsCanvasAndSiblingOrder) {
    Canvas* back = MakeCanvas("Back", 0);
    Canvas* front = MakeCanvas("Front", 2);
    // F1 is created first but belongs to the canvas with order 2, so it comes after everything in
    // the canvas with order 0. Creation order between canvases does not decide it.
    ImageAt(front, "F1", {}, {10, 10});
    Image* b1 = ImageAt(back, "B1", {}, {10, 10});
    // A child is drawn straight after its parent and before the parent's next sibling, so B1child
    // comes between B1 and B2.
    ImageAt(b1, "B1child", {}, {5, 5});
    ImageAt(back, "B2", {}, {10, 10});
    // A nested canvas with its own order draws with the canvases of that order.
    auto* nestedRt = RectTransform::Create("Nested", Rect(back));
    auto* nested = nestedRt->gameObject()->AddComponent<Canvas>();
    nested->overrideSorting = true;
    nested->sortingOrder = 3;
    ImageAt(nested, "N1", {}, {10, 10});
    Image* hidden = ImageAt(back, "Hidden", {}, {10, 10});
    hidden->gameObject()->SetActive(false);

    std::vector<std::string> names;
    for (const UiDrawItem& it : UiDrawList::Build())
        names.push_back(it.graphic->gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"B1", "B1child", "B2", "F1", "N1"}));
    EXPECT_EQ(nested->renderOrder(), 3);

    // A disabled canvas component hides its whole tree.
    nested->SetEnabled(false);
    names.clear();
    for (const UiDrawItem& it : UiDrawList::Build())
        names.push_back(it.graphic->gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"B1", "B1child", "B2", "F1"}));
}

TEST_F(HitTest, DrawItemsCarryScreenGeometryAndFinalColour) {
    Screen::SetResolution(540, 960);  // canvas scale 0.5
    Canvas* canvas = MakeCanvas();
    auto* panel = Element(canvas, "Panel", {0, 0}, {400, 400});
    // The panel has a group but no graphic, so it adds no draw item of its own and the list holds
    // the icon alone.
    panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* icon = ImageAt(panel, "Icon", {100, 50}, {80, 40});
    icon->color = {1, 0.5f, 0, 0.8f};
    icon->SetTint({0.5f, 1, 1, 1});
    const auto items = UiDrawList::Build();
    ASSERT_EQ(items.size(), 1u);
    const UiDrawItem& it = items[0];
    EXPECT_EQ(it.image, icon);
    EXPECT_EQ(it.text, nullptr);
    // The origin is the icon's lower left corner on the screen. The canvas centre is at (270,
    // 480); half the icon's size comes off its position and the rest is scaled by 0.5, giving x =
    // 270 + 0.5 * 60 = 300 and y = 480 + 0.5 * 30 = 495.
    EXPECT_NEAR(it.origin.x, 270 + 0.5f * (100 - 40), 1e-3f);
    EXPECT_NEAR(it.origin.y, 480 + 0.5f * (50 - 20), 1e-3f);
    EXPECT_NEAR(it.axisX.x, 0.5f, 1e-6f);
    EXPECT_NEAR(it.axisY.y, 0.5f, 1e-6f);
    // The size stays in canvas units, since the axes carry the scale. Multiplied by 0.5 it covers
    // 40 by 20 pixels.
    EXPECT_EQ(it.size, (Vector2{80, 40}));
    const auto corners = icon->rectTransform()->GetWorldCorners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(it.corners[i].x, corners[i].x, 1e-3f);
        EXPECT_NEAR(it.corners[i].y, corners[i].y, 1e-3f);
    }
    // Image colour times tint, with the group's alpha applied to the alpha alone: red 1 * 0.5 =
    // 0.5, green 0.5 * 1 = 0.5, alpha 0.8 * 1 * 0.5 = 0.4.
    EXPECT_NEAR(it.color.r, 0.5f, 1e-6f);
    EXPECT_NEAR(it.color.g, 0.5f, 1e-6f);
    EXPECT_NEAR(it.color.a, 0.4f, 1e-6f);
    EXPECT_NEAR(icon->finalColor().a, 0.4f, 1e-6f);
}

}  // namespace
