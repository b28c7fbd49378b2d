// The developer cameras, driven through the engine's input layer (the event system's feed, as
// the window and the autoplay bot feed it), and the renderer's packing of a renderer's shader
// parameters into what the mesh shader reads.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowOffsetCamera.h"
#include "engine/render/FreeFlyCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// One frame's length as a float, so that an expected distance can be written as speed * frames *
// kDt.
constexpr float kDt = static_cast<float>(testsupport::TestEngine::kFrame);

// The tolerance applies to each axis on its own, not to the distance between the points.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Runs along +Z and sways sideways, as a racer does.
class Runner : public Behaviour {
public:
    // All three axes change in every frame. From the start at {1, 0, 5} the first update throws x
    // from 1 to about sin(5) = -0.96, a jump that a camera easing towards its target could not
    // follow at once.
    void Update() override {
        Vector3 p = transform()->position();
        p.z += 9.f * kDt;
        p.x = std::sin(p.z);
        p.y += 0.05f;
        transform()->SetPosition(p);
    }
};

TEST(FollowOffsetCamera, KeepsItsOffsetFromAMovingTarget) {
    struct Case {
        const char* name;
        Vector3 offset;
        bool keepStart;
    };
    const Case cases[] = {
        {"authored offset behind and above", {0, 5.5f, -9}, false},
        {"off to the side", {6, 2, 0}, false},
        {"the offset it was placed at", {-3, 4, -12}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so that the racer and camera of the case before are not in
        // the scene.
        testsupport::TestEngine t;
        GameObject* target = GameObject::Create("Racer");
        target->transform()->SetPosition({1, 0, 5});
        target->AddComponent<Runner>();
        GameObject* camGo = GameObject::Create("Cam");
        camGo->AddComponent<Camera>();
        auto* follow = camGo->AddComponent<FollowOffsetCamera>();
        follow->target = target->transform();
        if (c.keepStart) {
            // {1, 0, 5} + {-3, 4, -12} puts the camera at {-2, 4, -7}. The offset has to be
            // measured before the runner's first update, or that step would be part of it.
            camGo->transform()->SetPosition(target->transform()->position() + c.offset);
            follow->keepStartOffset = true;
            follow->offset = {100, 100, 100};  // replaced at Start
        } else {
            follow->offset = c.offset;
        }
        for (int i = 0; i < 90; ++i) {
            // Checked after every single frame: a camera that moved before its target did would be
            // one step of the runner behind and fail here.
            t.Frames(1);
            ExpectNear(camGo->transform()->position() - target->transform()->position(), c.offset);
        }
        // The runner covers 90 * 9 * kDt from z = 5. Without this check a target that never moved
        // would pass the loop as well.
        EXPECT_GT(target->transform()->position().z, 15.f);
        // Looking at the point ahead of the target.
        const Vector3 look = target->transform()->position() + follow->lookOffset;
        ExpectNear(camGo->transform()->forward(),
                   (look - camGo->transform()->position()).normalized());
    }
}

TEST(FollowOffsetCamera, StaysPutWithoutATarget) {
    testsupport::TestEngine t;
    GameObject* target = GameObject::Create("Racer");
    GameObject* camGo = GameObject::Create("Cam");
    camGo->transform()->SetPosition({0, 3, -4});
    auto* follow = camGo->AddComponent<FollowOffsetCamera>();
    follow->target = target->transform();
    // One frame with a live target first, so the camera has left {0, 3, -4} for its place at the
    // offset.
    t.Frames(1);
    Object::Destroy(target);
    t.Frames(2);
    // The reference to a destroyed transform tests as empty, which is what the camera can go by
    // instead of following a dead object.
    EXPECT_FALSE(follow->target);
    // The target stood at the origin, so target plus offset is the offset itself, and the camera
    // keeps that place afterwards.
    ExpectNear(camGo->transform()->position(), follow->offset);
}

// Sets up a game camera tagged as the main one and a second, free-flying camera beside it. Input
// goes in through the event system and takes effect when a frame runs, so tests feed an event, run
// frames and then look at the camera.
class FreeFlyTest : public ::testing::Test {
protected:
    FreeFlyTest() : es(EventSystem::Install(t.engine())) {
        Screen::SetResolution(540, 960);
        GameObject* mainGo = GameObject::Create("Main Camera");
        mainGo->tag = "MainCamera";
        mainGo->transform()->SetPosition({2, 6, -10});
        mainGo->transform()->LookAt({2, 0, 10});
        game = mainGo->AddComponent<Camera>();
        // The toggle test looks for this value on the flying camera, to see that the lens is taken
        // over along with the pose.
        game->fieldOfView = 50.f;
        fly = GameObject::Create("Dev Camera")->AddComponent<FreeFlyCamera>();
        t.Frames(1);
    }
    // Down and up get a frame each, so the key is seen as released before the next call and a
    // second Press counts as a new one.
    void Press(Key k) {
        es.KeyDown(k);
        t.Frames(1);
        es.KeyUp(k);
        t.Frames(1);
    }
    Vector3 Pos() const { return fly->transform()->position(); }

    // Members are built in the order they are declared: the engine must stay above es, which is
    // installed on it in the constructor.
    testsupport::TestEngine t;
    EventSystem& es;
    Camera* game = nullptr;
    FreeFlyCamera* fly = nullptr;
};

TEST_F(FreeFlyTest, TheToggleKeyTakesOverTheViewWhereItWasAndHandsItBack) {
    EXPECT_FALSE(fly->flying());
    EXPECT_FALSE(fly->camera()->enabled());
    EXPECT_EQ(Camera::main(), game);

    Press(Key::F2);
    ASSERT_TRUE(fly->flying());
    EXPECT_FALSE(game->enabled());
    EXPECT_TRUE(fly->camera()->isActiveAndEnabled());
    EXPECT_EQ(Camera::allCameras().size(), 1u) << "one camera draws, not two";
    // Position, direction and field of view all carry over, so the picture does not jump at the
    // switch.
    ExpectNear(Pos(), game->transform()->position());
    ExpectNear(fly->transform()->forward(), game->transform()->forward());
    EXPECT_FLOAT_EQ(fly->camera()->fieldOfView, 50.f);

    // The next press hands the view back, once however long the key is held (a toggle every
    // frame would be flying again after two).
    es.KeyDown(Key::F2);
    t.Frames(2);
    EXPECT_FALSE(fly->flying());
    es.KeyUp(Key::F2);
    t.Frames(1);
    EXPECT_FALSE(fly->flying());
    EXPECT_TRUE(game->enabled());
    EXPECT_FALSE(fly->camera()->enabled());
    EXPECT_EQ(Camera::main(), game);
}

TEST_F(FreeFlyTest, KeysMoveItAlongTheViewAtItsSpeed) {
    Press(Key::F2);
    ASSERT_TRUE(fly->flying());
    fly->speed = 6.f;
    // Taken once for the whole loop, as the keys move the camera without turning it. It looks from
    // {2, 6, -10} to {2, 0, 10}, so forward is about {0, -0.29, 0.96}: W also loses height, while
    // E and Q follow the world's up axis, not the camera's.
    const Vector3 forward = fly->transform()->forward();
    const Vector3 right = fly->transform()->right();
    struct Case {
        const char* name;
        Key key;
        Vector3 direction;
    };
    const Case cases[] = {
        {"W forward", Key::W, forward},     {"up arrow forward", Key::Up, forward},
        {"S back", Key::S, -forward},       {"D right", Key::D, right},
        {"A left", Key::A, -right},         {"E up", Key::E, Vector3::up()},
        {"Q down", Key::Q, -Vector3::up()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 before = Pos();
        es.KeyDown(c.key);
        t.Frames(30);
        es.KeyUp(c.key);
        const Vector3 moved = Pos() - before;
        // 30 frames at speed 6 make 180 * kDt units. The key is let go without a frame in between,
        // so exactly 30 frames count.
        ExpectNear(moved, c.direction * (6.f * 30.f * kDt), 1e-2f);
        t.Frames(1);
        ExpectNear(Pos() - before, moved);  // stops when the key is let go
    }
    // Not while the game's own camera has the view.
    Press(Key::F2);
    const Vector3 parked = Pos();
    es.KeyDown(Key::W);
    t.Frames(10);
    es.KeyUp(Key::W);
    ExpectNear(Pos(), parked);
}

TEST_F(FreeFlyTest, DraggingLooksAroundAndTheWheelScalesTheSpeed) {
    Press(Key::F2);
    const float yaw = fly->yaw(), pitch = fly->pitch();
    fly->lookSensitivity = 0.25f;
    es.PointerDown(EventSystem::kMouse, {200, 400});
    t.Frames(1);
    es.PointerMove(EventSystem::kMouse, {240, 380});  // right and down
    t.Frames(1);
    es.PointerUp(EventSystem::kMouse, {240, 380});
    t.Frames(1);
    // The pointer went 40 to the right and 20 down, and at 0.25 degrees per pixel that is 10
    // degrees of yaw and 5 of pitch. The screen's y grows upwards while pitch grows downwards, so
    // the drop from 400 to 380 raises the pitch.
    EXPECT_NEAR(fly->yaw(), yaw + 10.f, 1e-3f);
    EXPECT_NEAR(fly->pitch(), pitch + 5.f, 1e-3f);  // looking further down
    const Vector3 f = fly->transform()->forward();
    // The heading worked out from the transform itself, measured from +Z towards +X, shows that
    // the turn reaches the view and not just the yaw() accessor.
    EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, yaw + 10.f, 1e-2f);

    // A move without the button held does not turn it.
    es.PointerMove(EventSystem::kMouse, {400, 100});
    t.Frames(1);
    // Had the 160 pixels to the right counted as a drag, the yaw would have grown by another 40
    // degrees.
    EXPECT_NEAR(fly->yaw(), yaw + 10.f, 1e-3f);

    fly->speed = 10.f;
    es.FeedScroll(2.f);
    t.Frames(1);
    // Each notch multiplies the speed by 1.25, so two make 10 * 1.5625 = 15.625.
    EXPECT_NEAR(fly->speed, 10.f * 1.25f * 1.25f, 1e-3f);
    t.Frames(1);
    EXPECT_NEAR(fly->speed, 15.625f, 1e-3f) << "a notch counts in one frame only";
    es.FeedScroll(-100.f);
    t.Frames(1);
    // A hundred notches down at the same factor would leave about 3e-9, practically a standstill;
    // the lower limit catches it.
    EXPECT_FLOAT_EQ(fly->speed, fly->minSpeed);
}

TEST(ShaderParams, ReachTheInstanceTheMeshShaderReads) {
    testsupport::TestEngine t;
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition({1, 2, 3});
    auto* r = go->AddComponent<MeshRenderer>(PrimitiveType::Cube, Color(0.1f, 0.2f, 0.3f, 0.4f));
    r->material.specular = 0.5f;
    // Nothing but specular was set on this material, so each effect slot must hold its parameter's
    // default.
    const SceneRenderer::Instance plain = SceneRenderer::MakeInstance(*r);
    for (int k = 0; k < ShaderParams::kCount; ++k) {
        const Float4 d = ShaderParams::Default(static_cast<ShaderParam>(k));
        EXPECT_EQ(Float4(plain.effects[k][0], plain.effects[k][1], plain.effects[k][2],
                         plain.effects[k][3]),
                  d);
    }
    // No two rows are alike, and neither are two numbers within a row, so swapped slots or
    // components cannot pass unnoticed.
    const Float4 values[] = {
        {1, 2, 3, 0.6f},         {4, 5, 6, 0.25f},       {0.1f, 2, 3.5f, 0},
        {0.12f, 1.05f, 7, 0.6f}, {0.1f, 0.9f, 0.03f, 0},
    };
    // A new parameter without a row here stops the build; otherwise the loops below would read
    // past the end of the array.
    static_assert(std::size(values) == ShaderParams::kCount);
    for (int k = 0; k < ShaderParams::kCount; ++k)
        r->material.params.Set(static_cast<ShaderParam>(k), values[k]);
    const SceneRenderer::Instance inst = SceneRenderer::MakeInstance(*r);
    for (int k = 0; k < ShaderParams::kCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(
            Float4(inst.effects[k][0], inst.effects[k][1], inst.effects[k][2], inst.effects[k][3]),
            values[k]);
    }
    EXPECT_FLOAT_EQ(inst.color[3], 0.4f);
    // The material's specular travels in the third component of params.
    EXPECT_FLOAT_EQ(inst.params[2], 0.5f);
    // The matrix is laid out row by row with four numbers each, so index 3 ends the first row and
    // holds the x of {1, 2, 3}.
    EXPECT_FLOAT_EQ(inst.rows[3], 1.f);  // the translation column

    // Culling keeps the room the effects need; attraction may take the mesh anywhere.
    ShaderParams p;
    EXPECT_FLOAT_EQ(SceneRenderer::EffectMargin(p, 1.f), 0.f);
    p.Set(ShaderParam::Liquid, {0.2f, 1, 0, 0});
    p.Set(ShaderParam::Deform, {0.1f, 1, 0, 0});
    // The effects add up: 0.2 from Liquid and 0.1 from Deform.
    EXPECT_NEAR(SceneRenderer::EffectMargin(p, 1.f), 0.3f, 1e-5f);
    p.Set(ShaderParam::Squeeze, {0, 0, 0, 1.5f});
    // Only a lower bound: Squeeze has to add more than 0.9 on top of the 0.3 that the other two
    // still need.
    EXPECT_GT(SceneRenderer::EffectMargin(p, 1.f), 0.3f + 0.9f);
    p.Set(ShaderParam::Attract, {0, 0, 0, 0.5f});
    // Infinity wins over the finite margins of the three effects that are still set.
    EXPECT_TRUE(std::isinf(SceneRenderer::EffectMargin(p, 1.f)));
}

}  // namespace
