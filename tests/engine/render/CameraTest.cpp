// Camera projection in the engine's left-handed space, against the screen (origin bottom left).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Matrix4x4.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

TEST(CameraProjection, MapsTheWorldOntoThePortraitScreen) {
    testsupport::TestEngine t;
    Screen::SetResolution(540, 960);
    GameObject* go = GameObject::Create("Cam");
    go->transform()->SetPosition({0, 2, -10});
    auto* cam = go->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);

    struct Case {
        const char* name;
        Vector3 world;
        int side;  // -1 left / below the centre, 0 on it, +1 right / above
        int height;
    };
    const Case cases[] = {
        {"ahead", {0, 2, 0}, 0, 0}, {"right", {3, 2, 0}, 1, 0},   {"left", {-3, 2, 0}, -1, 0},
        {"above", {0, 5, 0}, 0, 1}, {"below", {0, -1, 0}, 0, -1}, {"far right", {3, 2, 100}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_GT(s.z, 0.f);
        auto sign = [](float v) { return v > 0.5f ? 1 : (v < -0.5f ? -1 : 0); };
        EXPECT_EQ(sign(s.x - 270.f), c.side);
        EXPECT_EQ(sign(s.y - 480.f), c.height);
        // Back through the screen: the same point at the same depth, and a ray through it.
        const Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-2f);
        EXPECT_NEAR(back.y, c.world.y, 1e-2f);
        EXPECT_NEAR(back.z, c.world.z, 1e-2f);
        const Ray ray = cam->ScreenPointToRay({s.x, s.y});
        const Vector3 onRay = ray.GetPoint(Vector3::Distance(ray.origin, c.world));
        EXPECT_LT(Vector3::Distance(onRay, c.world), 1e-2f);
    }
    EXPECT_LT(cam->WorldToScreenPoint({0, 2, -20}).z, 0.f);  // behind

    // A vertical field of view of 60 degrees: a point at 30 degrees up sits on the top edge.
    const Vector3 edge = cam->WorldToScreenPoint({0, 2 + 10 * std::tan(30 * Mathf::Deg2Rad), 0});
    EXPECT_NEAR(edge.y, 960.f, 0.5f);

    // Turned to look along +X, +Z is on the left.
    go->transform()->SetRotation(Quaternion::LookRotation(Vector3::right()));
    EXPECT_LT(cam->WorldToScreenPoint({10, 2, -8}).x, 270.f);
}

TEST(Matrix4x4Math, InverseAndComposition) {
    const Matrix4x4 m = Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(10, 70, -30), {2, 0.5f, 3});
    const Matrix4x4 i = m * m.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(i.at(r, c), r == c ? 1.f : 0.f, 1e-5f);
    const Quaternion q = Quaternion::Euler(10, 70, -30);
    const Vector3 v{0.3f, -1, 2};
    const Vector3 byMatrix = Matrix4x4::TRS({}, q, {1, 1, 1}).MultiplyVector(v);
    const Vector3 byQuat = q * v;
    EXPECT_LT(Vector3::Distance(byMatrix, byQuat), 1e-5f);
    // The view matrix undoes the camera's pose.
    const Vector3 local =
        Matrix4x4::View({1, -2, 3}, q).MultiplyPoint3x4(Vector3{1, -2, 3} + q * v);
    EXPECT_LT(Vector3::Distance(local, v), 1e-5f);
    EXPECT_EQ(Matrix4x4{}.Inverse().m[0], 1.f);
}

}  // namespace
