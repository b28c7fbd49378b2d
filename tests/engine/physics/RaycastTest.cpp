#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

class RaycastTest : public PhysicsTest {
protected:
    // Along +Z from the origin: a trigger, two boxes, a sphere and a capsule, each on its layer.
    void BuildLane() {
        Box("trigger", {0, 0, 2.5f}, {1, 1, 1}, 6, true);
        Box("boxA", {0, 0, 5}, {1, 1, 1}, 0);
        Box("boxB", {0, 0, 10}, {1, 1, 1}, 3);
        GameObject* s = Object("sphere", {0, 0, 15});
        s->layer = 4;
        s->AddComponent<SphereCollider>()->SetRadius(1.f);
        GameObject* c = Object("capsule", {0, 0, 20});
        c->layer = 5;
        c->AddComponent<CapsuleCollider>();  // radius 0.5, height 2, along Y
    }
};

TEST_F(RaycastTest, NearestHitUnderMaskTriggerRuleAndDistance) {
    BuildLane();
    using Q = QueryTriggerInteraction;
    const uint32_t all = Physics::AllLayers;
    struct Case {
        uint32_t mask;
        Q triggers;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {all, Q::UseGlobal, 100, "trigger", 2.0f},  // triggers count by default
        {all, Q::Collide, 100, "trigger", 2.0f},
        {all, Q::Ignore, 100, "boxA", 4.5f},
        {~(Physics::LayerBit(0) | Physics::LayerBit(6)), Q::UseGlobal, 100, "boxB", 9.5f},
        {Physics::LayerBit(4) | Physics::LayerBit(5), Q::UseGlobal, 100, "sphere", 14.f},
        {Physics::LayerBit(5), Q::UseGlobal, 100, "capsule", 19.5f},
        {Physics::LayerBit(7), Q::UseGlobal, 100, nullptr, 0},
        {all, Q::Ignore, 4.4f, nullptr, 0},  // boxA is beyond reach
        {all, Q::Ignore, 4.6f, "boxA", 4.5f},
        {0, Q::UseGlobal, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mask ") + std::to_string(c.mask) + " max " +
                     std::to_string(c.maxDistance));
        RaycastHit hit;
        const bool got =
            Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(got, c.expected != nullptr);
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers), got);
        if (!got) continue;
        EXPECT_EQ(hit.collider->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);  // every surface here faces the ray head-on
    }

    // The global switch decides UseGlobal only.
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "boxA");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, all, Q::Collide));
    EXPECT_EQ(hit.collider->name(), "trigger");
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirst) {
    BuildLane();
    std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.collider->name());
    EXPECT_EQ(names, (std::vector<std::string>{"trigger", "boxA", "boxB", "sphere", "capsule"}));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::LayerBit(9)).empty());
}

TEST_F(RaycastTest, RayStartingInsideAColliderIgnoresIt) {
    BuildLane();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "boxB");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // Inside the sphere and the capsule too.
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 15}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "capsule");
    EXPECT_FALSE(Physics::Raycast({0, 0.8f, 20}, {0, 0, 1}, hit));
    // A zero direction hits nothing.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
}

TEST_F(RaycastTest, ScaledAndRotatedShapes) {
    // Box stretched to 4 along Z by its object's scale: front face at z = 8.
    BoxCollider* stretched = Box("stretched", {0, 0, 10});
    stretched->transform()->SetLocalScale({1, 1, 4});
    // Sphere radius follows the largest scale axis: 0.5 * 3.
    GameObject* s = Object("sphere", {5, 0, 10});
    s->transform()->SetLocalScale({1, 3, 1});
    s->AddComponent<SphereCollider>();
    // Capsule along local Z, rotated 90 degrees about Y so it lies along world X, with an
    // offset centre: its tip is at x = -3 + 0.5 - 2.
    GameObject* c = Object("capsule", {-3, 0, 10});
    c->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    auto* cap = c->AddComponent<CapsuleCollider>();
    cap->SetDirection(2);
    cap->SetHeight(4);
    cap->SetCenter({0, 0, 0.5f});
    // Box rotated 45 degrees about Y: the ray meets its edge at 1/sqrt(2) * 0.5 * 2 before the
    // centre.
    GameObject* d = Object("diamond", {10, 0, 10});
    d->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    d->AddComponent<BoxCollider>()->SetSize({2, 2, 2});

    struct Case {
        Vector3 origin, dir;
        const char* expected;
        float distance;
        Vector3 normal;
    };
    const float r2 = std::sqrt(2.f);
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, "stretched", 8.f, {0, 0, -1}},
        {{5, -10, 10}, {0, 1, 0}, "sphere", 8.5f, {0, -1, 0}},
        {{-20, 0, 10}, {1, 0, 0}, "capsule", 20 - 4.5f, {-1, 0, 0}},
        {{-3, 5, 10.2f},
         {0, -1, 0},
         "capsule",
         5 - std::sqrt(0.21f),
         {0, std::sqrt(0.21f) / 0.5f, 0.4f}},
        {{10, 0, 0}, {0, 0, 1}, "diamond", 10 - r2, {}},  // on the edge: no single normal
        {{10 + 0.5f, 0, 0}, {0, 0, 1}, "diamond", 10 - r2 + 0.5f, {r2 / 2, 0, -r2 / 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(k.origin, k.dir, hit, 100));
        EXPECT_EQ(hit.collider->name(), k.expected);
        EXPECT_NEAR(hit.distance, k.distance, 1e-4f);
        if (k.normal != Vector3::zero()) {
            EXPECT_NEAR(hit.normal.x, k.normal.x, 1e-3f);
            EXPECT_NEAR(hit.normal.y, k.normal.y, 1e-3f);
            EXPECT_NEAR(hit.normal.z, k.normal.z, 1e-3f);
        }
    }
}

TEST_F(RaycastTest, HitOnAChildColliderReportsTheBody) {
    GameObject* racer = Object("racer", {0, 0, 5});
    auto* rb = racer->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    BoxCollider* part = Box("form", {0, 1, 0}, {1, 1, 1}, 0, false, racer->transform());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), part);
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_EQ(hit.transform(), racer->transform());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST_F(RaycastTest, RaysFollowEnableLayerAndDestroyAtOnce) {
    BoxCollider* a = Box("boxA", {0, 0, 5});
    Box("boxB", {0, 0, 10});
    RaycastHit hit;
    a->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "boxB");
    a->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), a);
    // The layer is read when the ray is cast (the dino obstacles move pieces to layer 0).
    a->gameObject()->layer = 6;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~Physics::LayerBit(6)));
    EXPECT_EQ(hit.collider->name(), "boxB");
    // A hit kept in a field forgets a destroyed collider.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    Object::Destroy(a->gameObject());
    Steps();
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(RaycastTest, RaysSeeBodiesWhereTheLastStepOrMoveLeftThem) {
    // A fast body: after one step its bounds must have followed it.
    GameObject* fast = Object("fast", {0, 0, 0});
    fast->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    auto* rb = fast->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 25});
    Steps();
    const float z = rb->position().z;
    EXPECT_NEAR(z, 0.5f, 1e-4f);
    EXPECT_NEAR(fast->transform()->position().z, z, 1e-6f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 0, z}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "fast");
    // A body set moving by a contact (not by its own velocity, which Bullet's bounds already
    // sweep) must be found where the step left it, right at its leading face.
    GameObject* crate = Object("crate", {20, 0, 1.5f});
    crate->AddComponent<BoxCollider>();
    auto* crateBody = crate->AddComponent<Rigidbody>();
    crateBody->SetUseGravity(false);
    GameObject* ram = Object("ram", {20, 0, 0});
    ram->AddComponent<BoxCollider>();
    ram->AddComponent<Rigidbody>()->SetIsKinematic(true);
    ram->AddComponent<Mover>()->step = {0, 0, 0.5f};
    for (int i = 0; i < 12; ++i) {
        Steps();
        const float front = crateBody->position().z + 0.45f;
        ASSERT_TRUE(Physics::Raycast({25, 0, front}, {-1, 0, 0}, hit)) << "step " << i;
        EXPECT_EQ(hit.collider->name(), "crate") << "step " << i;
    }
    ASSERT_GT(crateBody->position().z, 4.f);
    // A kinematic move is seen at once.
    rb->SetIsKinematic(true);
    rb->MovePosition({0, 0, 7});
    ASSERT_TRUE(Physics::Raycast({5, 0, 7}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.9f, 1e-4f);
}

TEST_F(RaycastTest, PartsFarFromTheirBodysOriginAreHitWhereTheBodyIs) {
    // A body whose solid and trigger sit well off its origin, moved between steps: rays find
    // both at once where they are now, under the trigger rule.
    Box("wall", {0, 0, 20}, {10, 10, 1});
    GameObject* cart = Object("cart", {0, 0, 0});
    auto* rb = cart->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    Box("bumper", {0, 0, 4}, {1, 1, 0.5f}, 0, false, cart->transform());
    Box("sensor", {3, 0, 0}, {1, 1, 1}, 0, true, cart->transform());
    Steps();
    rb->MovePosition({0, 0, 6});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f));
    EXPECT_EQ(hit.collider->name(), "bumper");
    EXPECT_NEAR(hit.distance, 9.75f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit, 100.f, Physics::AllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->name(), "sensor");
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit, 100.f, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "wall");
}

TEST_F(RaycastTest, ScriptMovedStaticColliderIsSeenAfterTheStepOrASync) {
    BoxCollider* wall = Box("wall", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall->transform()->SetPosition({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);  // not pushed yet
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    // With a body in the scene the step pushes it by itself.
    Object("body", {30, 0, 0})->AddComponent<Rigidbody>();
    wall->transform()->SetPosition({0, 0, 12});
    Steps();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 11.5f, 1e-4f);
}

}  // namespace
}  // namespace physicstest
