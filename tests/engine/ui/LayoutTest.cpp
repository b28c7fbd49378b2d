/*
 * Compares the rects that RectTransform and Canvas compute with pixel values worked out by hand,
 * over several screen sizes, scaler settings and edits to the tree. Build makes a shared tree of
 * anchored elements, and ExpectLayout states where they belong on a W x H screen at canvas scale
 * s; other tests build smaller trees of their own. A typical test changes the screen, a Transform
 * or a parent and reads the rect back at once, so layout has to be current at the read and not
 * only after a frame. The fixture starts each test at 1080 x 1920, where canvas units and pixels
 * coincide.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {

// The tolerance is an absolute 0.02 pixels, which leaves room for float rounding at scales such as
// 1.118.
void ExpectRect(const UiRect& r, float x, float y, float w, float h, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(r.x, x, 0.02f);
    EXPECT_NEAR(r.y, y, 0.02f);
    EXPECT_NEAR(r.width, w, 0.02f);
    EXPECT_NEAR(r.height, h, 0.02f);
}

// Geometric blend of the width and height ratios, written out independently of the canvas.
float BlendScale(float w, float h, float match) {
    // A match of 0 uses the width ratio alone and 1 the height ratio alone. For 1080 x 2400 the
    // ratios are 1 and 1.25, so a match of 0.5 gives the square root of 1.25, about 1.118.
    return std::pow(w / 1080.f, 1.f - match) * std::pow(h / 1920.f, match);
}

class Layout : public UiTest {
protected:
    // One tree with the common kinds of anchoring, built once and laid out per screen.
    void Build() {
        canvas = MakeCanvas();
        RectTransform* root = Rect(canvas);
        corner = RectTransform::Create("BottomLeft", root);
        // The arguments of Set are the lower anchor, upper anchor, pivot, anchored position and
        // size delta.
        corner->Set({0, 0}, {0, 0}, {0, 0}, {20, 30}, {200, 100});
        topRight = RectTransform::Create("TopRight", root);
        topRight->Set({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
        stretch = RectTransform::Create("Stretch", root);
        // With the anchors on opposite corners the size follows the parent, and the two offsets
        // below become margins: 10 left, 20 bottom, 30 right and 40 top.
        stretch->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        stretch->SetOffsetMin({10, 20});
        stretch->SetOffsetMax({-30, -40});
        bottomBar = RectTransform::Create("BottomBar", root);
        // Stretched along x only, so the -100 is taken off the parent's width and the centred
        // pivot splits it into 50 units on each side; the height is a plain 80.
        bottomBar->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 80});
        child = RectTransform::Create("Child", stretch);
        child->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-5, 0}, {60, 40});
    }
    // W and H are screen pixels while the authored offsets are canvas units, so only the offsets
    // are multiplied by s.
    void ExpectLayout(float W, float H, float s) {
        ExpectRect(corner->screenRect(), 20 * s, 30 * s, 200 * s, 100 * s, "corner");
        // The 110 is the 10 unit inset plus the width of 100, and the 60 is the same inset plus
        // the height of 50, because the rect is given by its lower-left corner.
        ExpectRect(topRight->screenRect(), W - 110 * s, H - 60 * s, 100 * s, 50 * s, "top right");
        ExpectRect(stretch->screenRect(), 10 * s, 20 * s, W - 40 * s, H - 60 * s, "stretch");
        ExpectRect(bottomBar->screenRect(), 50 * s, 50 * s, W - 100 * s, 80 * s, "bottom bar");
        // Right edge of the stretched parent, 5 units in, vertically centred in it.
        const float parentRight = W - 30 * s, parentMidY = 20 * s + (H - 60 * s) / 2;
        // The 65 is the 5 unit gap plus the width of 60, and the 20 is half the height. At 1080 x
        // 1920 the parent's right edge is 1050 and its middle 950, so the child starts at (985,
        // 930).
        ExpectRect(child->screenRect(), parentRight - 65 * s, parentMidY - 20 * s, 60 * s, 40 * s,
                   "nested child");
    }
    Canvas* canvas = nullptr;
    RectTransform *corner = nullptr, *topRight = nullptr, *stretch = nullptr, *bottomBar = nullptr,
                  *child = nullptr;
};

struct ScreenCase {
    int w, h;
    float match;
};

TEST_F(Layout, AnchoredRectsFollowTheScreenSize) {
    Build();
    // The three 1080 x 2400 rows differ only in match, giving scales of about 1.118, 1 and 1.25.
    // The rows of 9:16 shape have equal ratios, so their scale does not depend on match: 0.5 for
    // 540 x 960, 2/3 for 720 x 1280.
    const ScreenCase cases[] = {{1080, 1920, 0.5f}, {540, 960, 0.5f},  {1080, 2400, 0.5f},
                                {720, 1280, 0.f},   {1440, 2560, 1.f}, {1080, 2400, 0.f},
                                {1080, 2400, 1.f}};
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " +
                     std::to_string(c.match));
        // The same tree, re-laid out: anchors hold, not the old local positions.
        Screen::SetResolution(c.w, c.h);
        // Set as a plain field after the resize, with no frame run, so scaleFactor has to take it
        // into account when read.
        canvas->matchWidthOrHeight = c.match;
        const float s = BlendScale(static_cast<float>(c.w), static_cast<float>(c.h), c.match);
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
        ExpectLayout(static_cast<float>(c.w), static_cast<float>(c.h), s);
    }
}

TEST_F(Layout, WorldPositionOfAnElementIsItsScreenPosition) {
    Build();
    Screen::SetResolution(540, 960);
    // Brings the Transforms in line with the new screen before they are read directly; the tests
    // that read only screenRect after a resize do without this call.
    Canvas::ApplyScreenToAll();
    const UiRect r = corner->screenRect();  // pivot at its lower-left corner
    const Vector3 world = corner->transform()->position();
    EXPECT_NEAR(world.x, r.x, 1e-3f);
    EXPECT_NEAR(world.y, r.y, 1e-3f);
    // Both screen ratios are 0.5 here, so the canvas contributes exactly that scale whatever its
    // match setting.
    EXPECT_NEAR(corner->transform()->lossyScale().x, 0.5f, 1e-5f);
}

TEST_F(Layout, MovingTheTransformMovesTheElementAndItsAnchoredPosition) {
    Build();
    // Game code and tweens move elements through their Transform.
    Vector3 lp = corner->transform()->localPosition();
    corner->transform()->SetLocalPosition({lp.x + 100, lp.y, lp.z});
    // The authored offset of 20 plus the move of 100. After the resize to scale 0.5 below, 120 and
    // 30 units become 60 and 15 pixels.
    EXPECT_NEAR(corner->anchoredPosition().x, 120.f, 1e-4f);
    ExpectRect(corner->screenRect(), 120, 30, 200, 100, "after local move");
    // ...and keep the new offset from their anchors when the screen changes afterwards.
    Screen::SetResolution(540, 960);
    ExpectRect(corner->screenRect(), 60, 15, 100, 50, "after resize");
}

TEST_F(Layout, ReparentingKeepsTheScreenPosition) {
    Build();
    const UiRect before = corner->screenRect();
    Canvas::ApplyScreenToAll();
    // Passing true keeps the world placement, so the anchored values have to be worked out again
    // against the new parent, which is nested one level deeper under the stretched element.
    corner->transform()->SetParent(child->transform(), true);
    ExpectRect(corner->screenRect(), before.x, before.y, before.width, before.height, "moved");
}

TEST_F(Layout, ScaleAndRotationOfTheTransformApplyAroundThePivot) {
    Canvas* c = MakeCanvas();
    RectTransform* e = Element(c, "E", {100, 0}, {200, 100});
    e->transform()->SetLocalScale({2, 2, 1});
    e->transform()->SetLocalEulerAngles({0, 0, 90});
    // Centre at (640, 960); the 200 x 100 rect doubled and turned a quarter counter-clockwise.
    ExpectRect(e->screenRect(), 640 - 100, 960 - 200, 200, 400, "rotated");
    const auto corners = e->GetWorldCorners();
    // The rect's own bottom-left corner (-200, -100 after scaling) turns to (100, -200).
    EXPECT_NEAR(corners[0].x, 640 + 100, 1e-3f);
    EXPECT_NEAR(corners[0].y, 960 - 200, 1e-3f);
    Vector2 local;
    ASSERT_TRUE(e->ScreenPointToLocalPoint({640 + 100, 960 - 200}, local));
    // The inverse of the corner computed above: (100, -200) from the pivot turns back to (-200,
    // -100), and dividing by the scale of 2 gives (-100, -50) in the element's own units.
    EXPECT_NEAR(local.x, -100, 1e-3f);
    EXPECT_NEAR(local.y, -50, 1e-3f);
    // A zero scale collapses the rect to a point and leaves no inverse mapping, so both queries
    // must answer false, even for the pivot's own position.
    e->transform()->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(e->ScreenPointToLocalPoint({640, 960}, local));
    EXPECT_FALSE(e->ContainsScreenPoint({640, 960}));
}

TEST_F(Layout, SizeAndAnchorEditsKeepTheRestOfTheLayout) {
    Canvas* c = MakeCanvas();
    RectTransform* e = RectTransform::Create("E", Rect(c));
    e->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 100});  // bottom bar, 20 in from each side
    EXPECT_EQ(e->rect().width, 1040.f);
    e->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_EQ(e->rect().width, 500.f);
    // The size delta is relative to the anchored span: 500 wanted less the canvas width of 1080
    // gives -580.
    EXPECT_EQ(e->sizeDelta().x, 500.f - 1080.f);

    // Anchor and pivot edits keep anchoredPosition and sizeDelta: the rect moves with them.
    RectTransform* f = RectTransform::Create("F", Rect(c));
    // The pivot is the top-right corner, placed 10 units below and left of the canvas's
    // bottom-left corner, hence a rect starting at -110.
    f->Set({0, 0}, {0, 0}, {1, 1}, {-10, -10}, {100, 100});
    ExpectRect(f->screenRect(), -110, -110, 100, 100, "bottom-left, off screen");
    f->SetAnchors({1, 1}, {1, 1});
    EXPECT_EQ(f->anchoredPosition(), (Vector2{-10, -10}));
    ExpectRect(f->screenRect(), 1080 - 110, 1920 - 110, 100, 100, "top-right");
    // The pivot point stays at (1070, 1910) but is now the rect's lower-left corner, so the rect
    // moves up and right by its own size.
    f->SetPivot({0, 0});
    ExpectRect(f->screenRect(), 1080 - 10, 1920 - 10, 100, 100, "pivot moved");
}

TEST_F(Layout, AnElementOutsideACanvasHasNoScreenRect) {
    RectTransform* e = RectTransform::Create("Loose");
    EXPECT_EQ(e->canvas(), nullptr);
    UiAffine m;
    // Without a canvas there is no mapping to the screen: the conversion reports failure and the
    // rect comes back empty.
    EXPECT_FALSE(e->LocalToScreen(m));
    EXPECT_EQ(e->screenRect(), UiRect{});
}

TEST_F(Layout, UnusableScalerSettingsFallBackToScaleOne) {
    Canvas* c = MakeCanvas();
    // A zero reference width would make the width ratio a division by zero.
    c->referenceResolution = {0, 1920};
    EXPECT_EQ(c->scaleFactor(), 1.f);
    c->referenceResolution = Canvas::kReferenceResolution;
    c->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
    c->constantScaleFactor = -3;
    EXPECT_EQ(c->scaleFactor(), 1.f);
    c->constantScaleFactor = 2;
    EXPECT_EQ(c->scaleFactor(), 2.f);
    // The canvas measures itself in units, so the 1080 x 1920 screen is halved at scale 2.
    EXPECT_EQ(c->canvasRect().size(), (Vector2{540, 960}));
}

// Rects are remembered between reads; every kind of change above an element must still reach
// it at the next read, with no frame in between. Each case reads the child first (so a stale
// value would be served), changes something above it, and compares with the rect worked out
// by hand.
struct ChangeCase {
    const char* name;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing. It receives a parent of 400 x 200 and an unrelated element of 800 x 800.
    void (*change)(RectTransform* parent, RectTransform* other, Canvas* canvas);
    float width, height;  // of the child, which stretches over its parent less 20 x 10
};

TEST_F(Layout, RememberedRectsFollowChangesAbove) {
    const ChangeCase cases[] = {
        {"nothing", [](RectTransform*, RectTransform*, Canvas*) {}, 380, 190},
        {"parent size",
         [](RectTransform* p, RectTransform*, Canvas*) { p->SetSizeDelta({600, 300}); }, 580, 290},
        {"parent anchors stretch",
         [](RectTransform* p, RectTransform*, Canvas*) { p->SetAnchors({0, 0}, {1, 0}); }, 1460,
         190},
        {"parent offsets",
         [](RectTransform* p, RectTransform*, Canvas*) { p->SetOffsetMax(p->offsetMax() + Vector2{50, 0}); },
         430, 190},
        {"parent size along an axis",
         [](RectTransform* p, RectTransform*, Canvas*) {
             // Only the height changes: 700 less 10 gives 690, and the width stays 380.
             p->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 700);
         },
         380, 690},
        {"grandparent size (parent stretches over it)",
         [](RectTransform* p, RectTransform* other, Canvas*) {
             p->transform()->SetParent(other->transform(), false);
             p->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
             // Resized after the parent has been moved under it, so the change has to travel down
             // two levels: 250 x 150 becomes 230 x 140 for the child.
             other->SetSizeDelta({250, 150});
         },
         230, 140},
        {"reparented under another element",
         [](RectTransform* p, RectTransform* other, Canvas*) {
             p->transform()->SetParent(other->transform(), false);
             p->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
         },
         780, 790},
        {"screen size",
         [](RectTransform* p, RectTransform*, Canvas*) {
             p->SetAnchors({0, 0}, {1, 1});
             p->SetSizeDelta({});
             // The canvas uses a match of 0, so 540 / 1080 sets the scale and the height of 1200
             // pixels becomes 2400 units.
             Screen::SetResolution(540, 1200);  // scale 0.5 by the width: 1080 x 2400 units
         },
         1060, 2390},
        {"scaler setting without a frame",
         [](RectTransform* p, RectTransform*, Canvas* c) {
             p->SetAnchors({0, 0}, {1, 1});
             p->SetSizeDelta({});
             c->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
             c->constantScaleFactor = 2;  // 540 x 960 units
         },
         520, 950},
        {"child moved to another parent",
         [](RectTransform* p, RectTransform* other, Canvas*) {
             // The child itself moves while its old parent stays as it was; its stretch then spans
             // 800 x 800, leaving 780 x 790.
             p->transform()->GetChild(0)->SetParent(other->transform(), false);
         },
         780, 790},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the resize made by the screen size case, since the resolution outlives each
        // case's canvas.
        Screen::SetResolution(1080, 1920);
        Canvas* canvas = MakeCanvas();
        canvas->matchWidthOrHeight = 0;
        RectTransform* other = Element(canvas, "Other", {0, 0}, {800, 800});
        RectTransform* parent = Element(canvas, "Parent", {0, 0}, {400, 200});
        RectTransform* child = RectTransform::Create("Child", parent);
        child->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, -10});
        // This read and the next one make the child remember its values before the change is
        // applied.
        ASSERT_EQ(child->rect().size(), (Vector2{380, 190}));
        (void)child->anchoredPosition();
        c.change(parent, other, canvas);
        EXPECT_NEAR(child->rect().width, c.width, 0.01f);
        EXPECT_NEAR(child->rect().height, c.height, 0.01f);
        Object::Destroy(canvas->gameObject());
        t.Frames(1);
    }
}

TEST_F(Layout, AnElementAnchoredToAResizedParentKeepsItsOffsetFromTheAnchor) {
    Canvas* c = MakeCanvas();
    RectTransform* parent = Element(c, "Parent", {0, 0}, {400, 200});
    RectTransform* corner = RectTransform::Create("Corner", parent);
    corner->Set({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
    // The parent's top-right corner is at (740, 1060); 10 of inset plus 50 of size puts the rect
    // at (680, 1000). After the resize that corner is at (940, 1260).
    ExpectRect(corner->screenRect(), 540 + 200 - 60, 960 + 100 - 60, 50, 50, "before");
    parent->SetSizeDelta({800, 600});
    EXPECT_EQ(corner->anchoredPosition(), (Vector2{-10, -10}));
    ExpectRect(corner->screenRect(), 540 + 400 - 60, 960 + 300 - 60, 50, 50, "after");
}

}  // namespace
