#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, ChildWorldPoseComposesParentRotationAndScale) {
    testsupport::TestEngine t;
    auto* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    // +Z rotated 90 degrees about Y points along +X; scale doubles the offset.
    ExpectNear(child->transform()->position(), {12, 0, 0});
    child->transform()->SetPosition({10, 5, 0});
    ExpectNear(child->transform()->localPosition(), {0, 2.5f, 0});
}

TEST(Transform, ReparentKeepsWorldPoseWhenAsked) {
    testsupport::TestEngine t;
    auto* a = GameObject::Create("a");
    a->transform()->SetPosition({1, 2, 3});
    auto* b = GameObject::Create("b");
    b->transform()->SetPosition({5, 0, 0});
    a->transform()->SetParent(b->transform(), true);
    ExpectNear(a->transform()->position(), {1, 2, 3});
    ExpectNear(a->transform()->localPosition(), {-4, 2, 3});
    a->transform()->SetParent(nullptr, false);
    ExpectNear(a->transform()->position(), {-4, 2, 3});
}

TEST(Transform, EulerRoundTripAndStampsGrowOnParentMoves) {
    testsupport::TestEngine t;
    struct Case {
        Vector3 euler;
    };
    for (Case c : {Case{{0, 0, 0}}, Case{{30, 45, 60}}, Case{{350, 10, 0}}, Case{{0, 270, 15}}}) {
        Quaternion q = Quaternion::Euler(c.euler);
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_TRUE(q == back) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p->transform());
    uint64_t before = c->transform()->worldStamp();
    p->transform()->SetPosition({0, 1, 0});
    EXPECT_GT(c->transform()->worldStamp(), before);
}

TEST(Transform, FindByPathAndCycleRefused) {
    testsupport::TestEngine t;
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", a->transform());
    EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
    EXPECT_EQ(root->transform()->Find("a/x"), nullptr);
    LogCapture log;
    root->transform()->SetParent(b->transform());
    EXPECT_EQ(root->transform()->parent(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST(Transform, SlerpAndLookRotation) {
    Quaternion a = Quaternion::identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    Quaternion half = Quaternion::Slerp(a, b, 0.5f);
    EXPECT_NEAR(half.eulerAngles().y, 45.f, 1e-3f);
    Quaternion look = Quaternion::LookRotation({1, 0, 0});
    ExpectNear(look * Vector3::forward(), {1, 0, 0});
}

}  // namespace
