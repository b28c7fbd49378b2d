#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/core/Transform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/KeyboardInput.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {

class JoystickTest : public UiTest {
protected:
    // A 600 x 600 touch area at the bottom left with a ring of radius 100 units in its middle.
    Joystick* Build(Joystick::Type type = Joystick::Type::Fixed) {
        canvas = MakeCanvas();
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
    Canvas* canvas = nullptr;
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

struct KeysCase {
    const char* name;
    std::initializer_list<Key> held;
    float h, v;
};

TEST_F(JoystickTest, ArrowsAndWasdPushTheStickWhenNoPointerHoldsIt) {
    Joystick* j = Build();
    constexpr float d = 0.70710678f;
    const KeysCase cases[] = {
        {"right", {Key::Right}, 1, 0},
        {"D", {Key::D}, 1, 0},
        {"left", {Key::Left}, -1, 0},
        {"A", {Key::A}, -1, 0},
        {"up", {Key::Up}, 0, 1},
        {"W", {Key::W}, 0, 1},
        {"down", {Key::Down}, 0, -1},
        {"S", {Key::S}, 0, -1},
        {"left and right cancel", {Key::Left, Key::Right}, 0, 0},
        {"A and D cancel", {Key::A, Key::D}, 0, 0},
        {"up and S cancel", {Key::Up, Key::S}, 0, 0},
        {"arrow and letter agree", {Key::Right, Key::D}, 1, 0},
        {"diagonal keeps length 1", {Key::Up, Key::Left}, -d, d},
        {"WASD diagonal", {Key::S, Key::D}, d, -d},
        {"three keys", {Key::W, Key::A, Key::D}, 0, 1},
    };
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (Key k : c.held) es.KeyDown(k);
        for (Key k : c.held) EXPECT_TRUE(KeyboardInput::GetKey(k));
        EXPECT_NEAR(j->Horizontal(), c.h, 1e-5f);
        EXPECT_NEAR(j->Vertical(), c.v, 1e-5f);
        EXPECT_FALSE(j->isHeld());
        t.Frames(1);  // the handle follows the keys as it follows a drag
        EXPECT_NEAR(knob->anchoredPosition().x, c.h * 100.f, 1e-2f);
        EXPECT_NEAR(knob->anchoredPosition().y, c.v * 100.f, 1e-2f);
        for (Key k : c.held) es.KeyUp(k);
        EXPECT_EQ(j->Direction(), Vector2{});
        t.Frames(1);
        EXPECT_EQ(knob->anchoredPosition(), Vector2{});
    }
}

TEST_F(JoystickTest, KeysYieldToADragAndToHidingAndReleaseTogether) {
    Joystick* j = Build();
    es.KeyDown(Key::Left);
    EXPECT_EQ(j->Horizontal(), -1.f);
    // A drag wins while it lasts; the held key counts again once the finger lifts.
    const Vector2 c = Centre();
    es.PointerDown(0, c + Vector2{0, 50});
    EXPECT_EQ(j->Horizontal(), 0.f);
    EXPECT_NEAR(j->Vertical(), 0.5f, 1e-4f);
    es.PointerUp(0, c);
    EXPECT_EQ(j->Horizontal(), -1.f);
    // The joystick's options shape the keys as they shape a drag.
    j->axisOptions = Joystick::AxisOptions::Vertical;
    EXPECT_EQ(j->Direction(), Vector2{});
    j->axisOptions = Joystick::AxisOptions::Both;
    j->gameObject()->SetActive(false);
    EXPECT_EQ(j->Direction(), Vector2{});
    j->gameObject()->SetActive(true);
    es.KeyDown(Key::W);
    EXPECT_NEAR(j->Vertical(), 0.7071f, 1e-4f);
    // Focus lost: the releases go to another window, so everything lets go at once.
    es.ReleaseKeys();
    EXPECT_FALSE(KeyboardInput::GetKey(Key::Left));
    EXPECT_FALSE(KeyboardInput::GetKey(Key::W));
    EXPECT_EQ(j->Direction(), Vector2{});
}

TEST_F(JoystickTest, KeysTypedIntoAFieldDoNotMoveTheStick) {
    Joystick* j = Build();
    Image* box = ImageAt(canvas, "Name", {0, 600}, {600, 100});
    auto* field = box->gameObject()->AddComponent<InputField>();
    auto* textRt = RectTransform::Create("Text", Rect(box));
    field->textComponent = textRt->gameObject()->AddComponent<Text>();
    t.Frames(1);
    es.KeyDown(Key::D);  // held before the field takes the typing
    es.TapOn(field);
    ASSERT_TRUE(field->isFocused());
    es.KeyDown(Key::W);
    es.FeedText("w");
    EXPECT_EQ(field->text(), "w");
    EXPECT_FALSE(KeyboardInput::GetKey(Key::W));
    EXPECT_EQ(j->Direction(), Vector2{});
    es.KeyUp(Key::W);
    es.FeedEnter();  // ends the edit
    ASSERT_FALSE(field->isFocused());
    EXPECT_EQ(j->Horizontal(), 1.f);
    EXPECT_EQ(j->Vertical(), 0.f);
}

}  // namespace
