/*
 * Checks the arithmetic of transform hierarchies and who gets told when a transform moves. The
 * pose tests set values on one side, world or local, and compare the other side with numbers
 * worked out by hand. The watch tests attach counters to a transform, change it, its ancestors or
 * unrelated objects, and look at whether the counters moved. Tests that use objects need a live
 * TestEngine, and destroyed objects are let go only when a frame is run.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Compares each component with a small tolerance, as rotations go through float trigonometry and
// rarely come out exact.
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
    // The way back from world to local: less the parent's position the offset is (0, 5, 0), the
    // turn about Y leaves it alone, and the scale of 2 halves it to 2.5.
    child->transform()->SetPosition({10, 5, 0});
    ExpectNear(child->transform()->localPosition(), {0, 2.5f, 0});
}

TEST(Transform, ReparentKeepsWorldPoseWhenAsked) {
    testsupport::TestEngine t;
    auto* a = GameObject::Create("a");
    a->transform()->SetPosition({1, 2, 3});
    auto* b = GameObject::Create("b");
    b->transform()->SetPosition({5, 0, 0});
    // With true the world pose stays and the local one is worked out again: (1, 2, 3) - (5, 0, 0)
    // = (-4, 2, 3).
    a->transform()->SetParent(b->transform(), true);
    ExpectNear(a->transform()->position(), {1, 2, 3});
    ExpectNear(a->transform()->localPosition(), {-4, 2, 3});
    // With false the local numbers stay and are read against the new parent. There is none now, so
    // the object jumps to (-4, 2, 3) in the world.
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
        // Compares rotations instead of angles, since different triples can describe the same
        // turn, such as 350 and -10 degrees about X.
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_TRUE(q == back) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p->transform());
    uint64_t before = c->transform()->worldStamp();
    // Only the parent is moved, yet the child's stamp has to grow. By how much is left open.
    p->transform()->SetPosition({0, 1, 0});
    EXPECT_GT(c->transform()->worldStamp(), before);
}

TEST(Transform, FindByPathAndCycleRefused) {
    testsupport::TestEngine t;
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", a->transform());
    // The path starts below the transform it is called on, so "root" is not part of it.
    EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
    EXPECT_EQ(root->transform()->Find("a/x"), nullptr);
    LogCapture log;
    // This would hang root under its own grandchild. The call is refused, the tree stays as it
    // was, and a single error is logged.
    root->transform()->SetParent(b->transform());
    EXPECT_EQ(root->transform()->parent(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST(Transform, SlerpAndLookRotation) {
    Quaternion a = Quaternion::identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    Quaternion half = Quaternion::Slerp(a, b, 0.5f);
    // Halfway between no turn and 90 degrees about Y is 45 degrees.
    EXPECT_NEAR(half.eulerAngles().y, 45.f, 1e-3f);
    Quaternion look = Quaternion::LookRotation({1, 0, 0});
    // The rotation must carry the forward axis onto the direction asked for.
    ExpectNear(look * Vector3::forward(), {1, 0, 0});
}

// Counts the changes it is told of.
struct CountingWatch final : TransformWatch {
    int moves = 0;
    void TransformMoved() override { ++moves; }
};

TEST(TransformWatch, ToldOfItsOwnAndEveryParentsChangeOnly) {
    testsupport::TestEngine t;
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    auto* sibling = GameObject::Create("sibling", root->transform());
    CountingWatch w;
    // leaf sits two levels below root, so the cases cover its own change, its parent's and its
    // grandparent's.
    w.Watch(leaf->transform());
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing and get the four
        // transforms as arguments.
        void (*change)(Transform* root, Transform* mid, Transform* leaf, Transform* sibling);
        // 0 means the watch must stay silent; any other value is the least number of calls
        // expected.
        int told;
    };
    const Case cases[] = {
        {"own position", [](Transform*, Transform*, Transform* l, Transform*) {
             l->SetLocalPosition({1, 0, 0});
         }, 1},
        {"parent rotation", [](Transform*, Transform* m, Transform*, Transform*) {
             m->SetLocalRotation(Quaternion::Euler(0, 90, 0));
         }, 1},
        {"root scale", [](Transform* r, Transform*, Transform*, Transform*) {
             r->SetLocalScale({2, 2, 2});
         }, 1},
        {"sibling of a parent", [](Transform*, Transform*, Transform*, Transform* s) {
             s->SetPosition({5, 0, 0});
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.moves = 0;
        c.change(root->transform(), mid->transform(), leaf->transform(), sibling->transform());
        // A world-space set may touch the transform more than once; told at least once.
        if (c.told == 0)
            EXPECT_EQ(w.moves, 0);
        else
            EXPECT_GE(w.moves, c.told);
    }
    w.Unwatch();
    w.moves = 0;
    // A change at root was reported while the watch was on, so silence here is the work of
    // Unwatch.
    root->transform()->SetPosition({0, 3, 0});
    EXPECT_EQ(w.moves, 0);
}

TEST(TransformWatch, FollowsReparentingAndLetsGoOfDestroyedTransforms) {
    testsupport::TestEngine t;
    auto* oldParent = GameObject::Create("old");
    auto* newParent = GameObject::Create("new");
    auto* child = GameObject::Create("child", oldParent->transform());
    CountingWatch w;
    w.Watch(child->transform());
    CountingWatch second;  // two watches on one transform are both told
    second.Watch(child->transform());
    child->transform()->SetParent(newParent->transform());
    // The reparenting itself may have been reported, so both counters start again from zero before
    // the parents are moved.
    w.moves = second.moves = 0;
    // After the move the old parent must no longer lead to the watch, while the new one must reach
    // both watches.
    oldParent->transform()->SetPosition({1, 0, 0});
    EXPECT_EQ(w.moves, 0);
    newParent->transform()->SetPosition({1, 0, 0});
    EXPECT_GE(w.moves, 1);
    EXPECT_GE(second.moves, 1);

    // The watched object goes: its parent no longer walks down to it at once, and once it is
    // freed (at the end of the frame) the watch is left watching nothing.
    Object::DestroyImmediate(child);
    w.moves = 0;
    newParent->transform()->SetPosition({2, 0, 0});
    EXPECT_EQ(w.moves, 0);
    // Runs the end of a frame, where the destroyed object is freed and both watches are cleared.
    t.engine().Frame(1.0 / 60.0);
    EXPECT_EQ(w.watched(), nullptr);
    EXPECT_EQ(second.watched(), nullptr);
    w.Unwatch();  // harmless after the transform went

    // A parent destroyed with its watched child: the watch stops with the tree.
    auto* top = GameObject::Create("top");
    auto* kid = GameObject::Create("kid", top->transform());
    // A watch that has lost its transform can be used again for another one.
    w.Watch(kid->transform());
    // Only the parent is named here; the watch on kid has to be released along with it.
    Object::DestroyImmediate(top);
    t.engine().Frame(1.0 / 60.0);
    EXPECT_EQ(w.watched(), nullptr);
}

}  // namespace
