#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Joystick.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {

class JoystickTest : public UiTest {
protected:
    // A 600 x 600 touch area at the bottom left with a ring of radius 100 units in its middle.
    Joystick* Build(Joystick::Type type = Joystick::Type::Fixed) {
        Canvas* canvas = MakeCanvas();
        auto* area = RectTransform::Create("Joystick", Rect(canvas));
        area->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {600, 600});
        area->gameObject()->AddComponent<Image>()->color = Color::clear();
        Joystick* j = area->gameObject()->AddComponent<Joystick>();
        j->joystickType = type;
        ring = Element(area->gameObject()->transform(), "Background", {0, 0}, {200, 200});
        ring->gameObject()->AddComponent<Image>();
        knob = Element(ring->gameObject()->transform(), "Handle", {0, 0}, {80, 80});
        knob->gameObject()->AddComponent<Image>();
        j->background = ring;
        j->handle = knob;
        j->SetEnabled(false);  // pick up the references as a scene file would
        j->SetEnabled(true);
        return j;
    }
    RectTransform* Element(Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
        auto* rt = RectTransform::Create(name, parent);
        rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        return rt;
    }
    // Screen pixels of the ring's centre at canvas scale s.
    Vector2 Centre() const { return ring->screenCenter(); }
    RectTransform* ring = nullptr;
    RectTransform* knob = nullptr;
};

struct DragCase {
    Vector2 offset;  // from the ring's centre, in ring radii (screen scale 1)
    float h, v;
};

TEST_F(JoystickTest, AxesFollowTheDragAndClampAtTheRing) {
    Joystick* j = Build();
    const DragCase cases[] = {
        {{0, 0}, 0, 0},                // dead centre
        {{0.5f, 0}, 0.5f, 0},          // half way right
        {{0, -0.25f}, 0, -0.25f},      // a little down
        {{3, 0}, 1, 0},                // far outside the area: full deflection, clamped
        {{1, 1}, 0.7071f, 0.7071f},    // a diagonal beyond the ring keeps its direction
        {{-0.6f, 0.8f}, -0.6f, 0.8f},  // exactly on the ring
    };
    const Vector2 c = Centre();
    es.PointerDown(0, c);
    for (const DragCase& d : cases) {
        SCOPED_TRACE(std::to_string(d.offset.x) + ", " + std::to_string(d.offset.y));
        es.PointerMove(0, c + d.offset * 100.f);
        EXPECT_NEAR(j->Horizontal(), d.h, 1e-4f);
        EXPECT_NEAR(j->Vertical(), d.v, 1e-4f);
        EXPECT_LE(j->Direction().magnitude(), 1.f + 1e-5f);
        EXPECT_NEAR(knob->anchoredPosition().x, d.h * 100.f, 1e-2f);
        EXPECT_NEAR(knob->anchoredPosition().y, d.v * 100.f, 1e-2f);
    }
    EXPECT_TRUE(j->isHeld());
    es.PointerUp(0, c + Vector2{50, 50});
    EXPECT_FALSE(j->isHeld());
    EXPECT_EQ(j->Direction(), Vector2{});
    EXPECT_EQ(knob->anchoredPosition(), Vector2{});
}

TEST_F(JoystickTest, APressAloneMovesTheStickAndSmallMovesCount) {
    Joystick* j = Build();
    const Vector2 c = Centre();
    es.PointerDown(0, c + Vector2{40, 0});
    EXPECT_NEAR(j->Horizontal(), 0.4f, 1e-4f);
    es.PointerMove(0, c + Vector2{43, 0});  // below the event system's drag threshold
    EXPECT_NEAR(j->Horizontal(), 0.43f, 1e-4f);
    // A second finger neither takes over nor releases the stick.
    es.TapAt(c + Vector2{-90, 0}, 1);
    EXPECT_NEAR(j->Horizontal(), 0.43f, 1e-4f);
    es.PointerCancel(0);
    EXPECT_EQ(j->Direction(), Vector2{});
}

TEST_F(JoystickTest, DeadZoneAxisOptionsAndScreenScale) {
    Joystick* j = Build();
    j->deadZone = 0.2f;
    const Vector2 c = Centre();
    es.PointerDown(0, c + Vector2{15, 0});
    EXPECT_EQ(j->Direction(), Vector2{});
    es.PointerMove(0, c + Vector2{30, 0});
    EXPECT_NEAR(j->Horizontal(), 0.3f, 1e-4f);
    es.PointerUp(0, c);

    j->deadZone = 0;
    j->axisOptions = Joystick::AxisOptions::Horizontal;
    es.PointerDown(0, c + Vector2{20, 70});
    EXPECT_NEAR(j->Horizontal(), 0.2f, 1e-4f);
    EXPECT_EQ(j->Vertical(), 0.f);
    es.PointerUp(0, c);

    // On a half-size screen the ring is 50 pixels in radius: the same gesture, half the pixels.
    j->axisOptions = Joystick::AxisOptions::Both;
    Screen::SetResolution(540, 960);
    const Vector2 small = Centre();
    EXPECT_NEAR(small.x, c.x * 0.5f, 1e-3f);
    es.PointerDown(0, small + Vector2{0, 25});
    EXPECT_NEAR(j->Vertical(), 0.5f, 1e-4f);
    EXPECT_NEAR(knob->anchoredPosition().y, 50.f, 1e-2f);  // canvas units
}

TEST_F(JoystickTest, FloatingRingAppearsUnderTheFingerAndHidesOnRelease) {
    Joystick* j = Build(Joystick::Type::Floating);
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    const Vector2 press{150, 450};
    es.PointerDown(0, press);
    EXPECT_TRUE(ring->gameObject()->activeSelf());
    EXPECT_NEAR(Centre().x, press.x, 1e-3f);
    EXPECT_NEAR(Centre().y, press.y, 1e-3f);
    EXPECT_EQ(j->Direction(), Vector2{});
    es.PointerMove(0, press + Vector2{0, -100});
    EXPECT_NEAR(j->Vertical(), -1.f, 1e-4f);
    es.PointerUp(0, press);
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    EXPECT_EQ(j->Direction(), Vector2{});
}

TEST_F(JoystickTest, HidingTheJoystickReleasesIt) {
    Joystick* j = Build();
    es.PointerDown(0, Centre() + Vector2{100, 0});
    EXPECT_EQ(j->Horizontal(), 1.f);
    j->gameObject()->SetActive(false);
    EXPECT_EQ(j->Direction(), Vector2{});
    EXPECT_FALSE(j->isHeld());
}

}  // namespace
