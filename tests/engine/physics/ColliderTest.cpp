/*
 * Checks that box, sphere and capsule colliders keep the simulation in step with changes to their
 * shape, scale, parent and trigger flag. Several tests change a collider, cast a ray along Z and
 * compare the hit distance, so a wrong extent shows as a wrong number; others let bodies settle
 * over many steps and read where they rest. Shape setters on static colliders are expected to
 * count at once, while transform changes are followed by a sync or a step. One test leaves the
 * fixture aside and runs an engine with no physics installed.
 */
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

class ColliderTest : public PhysicsTest {};

// Returns -1 on a miss, which no real distance can equal; the ray reaches 100 units.
float RayDistance(const Vector3& origin, const Vector3& dir) {
    RaycastHit hit;
    return Physics::Raycast(origin, dir, hit, 100) ? hit.distance : -1.f;
}

TEST_F(ColliderTest, StaticResizeIsSeenAtOnce) {
    BoxCollider* box = Box("box", {0, 0, 5});
    EXPECT_NEAR(RayDistance({0, 0, 0}, {0, 0, 1}), 4.5f, 1e-4f);
    // The front face moves from 4.5 to 5 - 1.5 = 3.5, and with the centre shifted by 1 to 6 - 1.5
    // = 4.5. No step or sync runs in between.
    box->SetSize({1, 1, 3});
    EXPECT_NEAR(RayDistance({0, 0, 0}, {0, 0, 1}), 3.5f, 1e-4f);
    box->SetCenter({0, 0, 1});
    EXPECT_NEAR(RayDistance({0, 0, 0}, {0, 0, 1}), 4.5f, 1e-4f);

    GameObject* c = Object("capsule", {0, 0, 20});
    auto* cap = c->AddComponent<CapsuleCollider>();
    EXPECT_NEAR(RayDistance({0, 0, 10}, {0, 0, 1}), 9.5f, 1e-4f);
    cap->SetRadius(2);  // height 2 < 2 r: a sphere of radius 2
    EXPECT_NEAR(RayDistance({0, 0, 10}, {0, 0, 1}), 8.f, 1e-4f);
    cap->SetRadius(0.5f);
    cap->SetHeight(6);
    cap->SetDirection(2);  // now along Z: tip at 17
    EXPECT_NEAR(RayDistance({0, 0, 10}, {0, 0, 1}), 7.f, 1e-4f);
    LogCapture logs;
    // An axis out of range is refused with a log line, and the last valid one stays in force.
    cap->SetDirection(3);
    EXPECT_EQ(cap->direction(), 2);
    EXPECT_TRUE(logs.Contains(
        "CapsuleCollider direction must be 0 (X), 1 (Y) or 2 (Z), got 3 on 'capsule'"));

    GameObject* s = Object("sphere", {0, 0, 40});
    auto* sphere = s->AddComponent<SphereCollider>();
    sphere->SetRadius(3);
    EXPECT_NEAR(RayDistance({0, 0, 30}, {0, 0, 1}), 7.f, 1e-4f);
    // Scaling the object scales the shape.
    s->transform()->SetLocalScale({2, 2, 2});
    // Unlike the setters, a changed transform is synced before the ray here. The radius becomes 3
    // * 2 = 6, so the surface is at 34, 4 units from where the ray starts.
    Physics::SyncTransforms();
    EXPECT_NEAR(RayDistance({0, 0, 30}, {0, 0, 1}), 4.f, 1e-4f);
}

TEST_F(ColliderTest, BodyResizeChangesHowItRests) {
    Ground();
    // The walker: a capsule body standing on the ground, its height changed by a boost.
    GameObject* walker = Object("walker", {0, 1, 0});
    auto* cap = walker->AddComponent<CapsuleCollider>();
    cap->SetHeight(2.719255f);
    // Half the height puts the capsule's bottom at the object's origin, so standing on the ground
    // means y = 0.
    cap->SetCenter({0, 2.719255f / 2, 0});
    auto* rb = walker->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(100);
    EXPECT_NEAR(walker->transform()->position().y, 0.f, 0.02f);
    EXPECT_NEAR(cap->bounds().size().y, 2.719255f, 1e-4f);
    // Taller with the same centre: the bottom now reaches into the ground, which pushes it up.
    cap->SetHeight(3.45f);
    Steps(100);
    // The centre stays put, so half of the added height goes below it: 0.730745 / 2, about 0.365.
    EXPECT_NEAR(walker->transform()->position().y, (3.45f - 2.719255f) / 2, 0.03f);
    EXPECT_NEAR(cap->bounds().min().y, 0.f, 0.03f);
}

TEST_F(ColliderTest, StaticCollidersCostNothingPerStep) {
    // Ten by ten tiles, edge to edge, with their tops at y = 0.
    for (int i = 0; i < 100; ++i) Box("tile", {(i % 10) * 2.f, -0.5f, (i / 10) * 2.f}, {2, 1, 2});
    GameObject* ball = Object("ball", {4, 2, 4});
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    Steps(20);
    PhysicsWorld::Stats s = world().stats();
    EXPECT_EQ(s.staticColliders, 100);
    EXPECT_EQ(s.rigidbodies, 1);
    EXPECT_EQ(s.bodyColliders, 1);
    EXPECT_EQ(ball->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
    // Only the falling ball has its bounds recomputed by each step, not the tiles.
    EXPECT_EQ(s.updatedObjects, 1);
    Steps(200);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);  // the tiles hold it up
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(world().stats().updatedObjects, 0);  // asleep on the tiles: nothing at all
}

TEST_F(ColliderTest, ChildColliderFollowsItsTransformWithinTheBody) {
    // A form under a racer grows and shifts; the body's shape follows from the next step.
    GameObject* racer = Object("racer", {0, 0, 0});
    auto* rb = racer->AddComponent<Rigidbody>();
    // Kinematic, so gravity leaves the racer in place and the distances depend on the parts alone.
    rb->SetIsKinematic(true);
    BoxCollider* form = Box("form", {0, 0, 0}, {1, 1, 1}, 0, false, racer->transform());
    Box("tail", {0, 0, -3}, {1, 1, 1}, 0, false, racer->transform());
    Steps();
    EXPECT_NEAR(RayDistance({0, 0, 10}, {0, 0, -1}), 9.5f, 1e-4f);
    // The front face goes to 1.5, then to 2 + 1.5 = 3.5 after the shift; each ray comes from z =
    // 10.
    form->transform()->SetLocalScale({1, 1, 3});
    Steps();
    EXPECT_NEAR(RayDistance({0, 0, 10}, {0, 0, -1}), 8.5f, 1e-4f);
    form->transform()->SetLocalPosition({0, 0, 2});
    Steps();
    EXPECT_NEAR(RayDistance({0, 0, 10}, {0, 0, -1}), 6.5f, 1e-4f);
    // Moving the body carries the changed part along.
    rb->MovePosition({0, 0, 1});
    EXPECT_NEAR(RayDistance({0, 0, 10}, {0, 0, -1}), 5.5f, 1e-4f);
    EXPECT_EQ(form->attachedRigidbody(), rb);
    EXPECT_EQ(world().stats().bodyColliders, 2);
}

// Uses a bare engine instead of the fixture. Three components and five frames must still give a
// single warning.
TEST(PhysicsNotInstalled, CollidersStayDataAndOneWarningSaysWhy) {
    testsupport::TestEngine t;
    LogCapture logs;
    GameObject* a = GameObject::Create("a");
    a->AddComponent<BoxCollider>();
    a->AddComponent<Rigidbody>();
    GameObject::Create("b")->AddComponent<SphereCollider>();
    for (int i = 0; i < 5; ++i) t.engine().Frame(Time::kFixedDeltaTime);
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}));
    EXPECT_EQ(a->transform()->position(), Vector3::zero());
    EXPECT_EQ(logs.Count("Physics is not installed: colliders and rigidbodies are not simulated"),
              1u);
}

TEST_F(ColliderTest, BoundsFollowShapeScaleAndRotation) {
    BoxCollider* box = Box("box", {1, 2, 3}, {2, 4, 6});
    box->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // X and Z swap
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    EXPECT_NEAR(b.size().x, 6, 1e-4f);
    EXPECT_NEAR(b.size().y, 4, 1e-4f);
    EXPECT_NEAR(b.size().z, 2, 1e-4f);
    GameObject* c = Object("capsule", {0, 0, 0});
    // The default height of 2 and the centre offset of 1 both double along Y, while the width
    // stays 1.
    c->transform()->SetLocalScale({1, 2, 1});
    auto* cap = c->AddComponent<CapsuleCollider>();
    cap->SetCenter({0, 1, 0});
    b = cap->bounds();
    EXPECT_NEAR(b.size().y, 4, 1e-4f);
    EXPECT_NEAR(b.center.y, 2, 1e-4f);
    EXPECT_NEAR(b.size().x, 1, 1e-4f);
    cap->SetEnabled(false);  // still measurable, as a form's collider is before it is shown
    EXPECT_NEAR(cap->bounds().size().y, 4, 1e-4f);
}

TEST_F(ColliderTest, TriggerFlagChangesAtRunTime) {
    BoxCollider* gate = Box("gate", {0, 0, 0}, {2, 2, 2});
    Record(gate->gameObject());
    GameObject* ball = Object("ball", {0, 3, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    Steps(60);
    EXPECT_EQ(log, (std::vector<std::string>{"gate: collision-enter ball"}));
    EXPECT_NEAR(ball->transform()->position().y, 1.5f, 0.02f);
    log.clear();
    // Switched while the ball rests on it: the contact ends, the overlap begins, and the exit
    // follows once the ball has dropped through.
    gate->SetIsTrigger(true);
    Steps(60);
    EXPECT_EQ(log,
              (std::vector<std::string>{"gate: collision-exit ball", "gate: trigger-enter ball",
                                        "gate: trigger-exit ball"}));
    EXPECT_LT(ball->transform()->position().y, -1.f);  // fell through
}

TEST_F(ColliderTest, ObjectsKeptAcrossSceneLoadsStayInThePhysics) {
    t.engine().RegisterScene(
        1, "next", [](Scene&) {}, nullptr);
    BoxCollider* keeper = Box("keeper", {0, 0, 5});
    Object::DontDestroyOnLoad(keeper->gameObject());
    // Stands in front of the keeper, so the first ray stops at 2.5; after the switch the ray
    // reaches the keeper at 4.5 before any step has run.
    Box("local", {0, 0, 3});
    EXPECT_NEAR(RayDistance({0, 0, 0}, {0, 0, 1}), 2.5f, 1e-4f);
    Steps();  // lets every component start before its scene goes
    t.engine().SwitchScene(1);
    EXPECT_NEAR(RayDistance({0, 0, 0}, {0, 0, 1}), 4.5f, 1e-4f);
    Steps();
    EXPECT_NEAR(RayDistance({0, 0, 0}, {0, 0, 1}), 4.5f, 1e-4f);
}

}  // namespace
}  // namespace physicstest
