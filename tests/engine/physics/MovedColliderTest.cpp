// Static colliders are followed through their transforms' change notices, not by looking at
// every one of them each step: what a script moves (itself or through a parent) is where rays
// and contacts find it from the next step on, and what is destroyed or disabled after a move
// leaves nothing behind.
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

class MovedColliderTest : public PhysicsTest {
protected:
    std::string DownHit(float x, float z) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 5, z}, {0, -1, 0}, hit, 20.f)) return "nothing";
        return hit.collider->name();
    }
};

TEST_F(MovedColliderTest, AParentsMoveCarriesItsStaticCollidersToRaysAndContacts) {
    Ground();
    GameObject* ball = Object("ball", {6, 0.5f, 6});
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    Record(ball);
    // A ramp (no collider of its own) holding a deck two levels down, and a zone.
    GameObject* ramp = Object("ramp", {-10, 0, -10});
    GameObject* mount = Object("mount", {0, 0, 0}, ramp->transform());
    Box("deck", {0, 1, 0}, {2, 0.2f, 2}, 0, false, mount->transform());
    GameObject* gate = Object("gate", {-10, 0, 10});
    Box("zone", {0, 0.5f, 0}, {2, 2, 2}, 0, true, gate->transform());
    Steps(300);
    ASSERT_TRUE(rb->IsSleeping());
    ASSERT_EQ(DownHit(-10, -10), "deck");

    // Two moves of the grandparent before one step.
    ramp->transform()->SetPosition({3, 0, 3});
    ramp->transform()->SetPosition({0, 0, 12});
    Steps();
    EXPECT_EQ(DownHit(-10, -10), "ground");
    EXPECT_EQ(DownHit(0, 12), "deck");

    // The zone comes to the sleeping ball: the move wakes it and the step reports the overlap.
    log.clear();
    gate->transform()->SetPosition({6, 0, 6});
    Steps();
    EXPECT_EQ(log, std::vector<std::string>{"ball: trigger-enter zone"});
    gate->transform()->SetPosition({6, 0, -6});
    Steps();
    EXPECT_EQ(log.back(), "ball: trigger-exit zone");
}

TEST_F(MovedColliderTest, WhatIsDestroyedOrDisabledAfterAMoveLeavesNothingBehind) {
    Ground();
    Object("ball", {15, 0.5f, 15})->AddComponent<SphereCollider>()->gameObject()
        ->AddComponent<Rigidbody>();
    BoxCollider* crate = Box("crate", {0, 1, 0});
    GameObject* rack = Object("rack", {5, 0, 0});
    Box("shelf", {0, 1, 0}, {1, 1, 1}, 0, false, rack->transform());
    BoxCollider* post = Box("post", {-5, 1, 0});
    GameObject* cart = Object("cart", {0, 1, 5});
    cart->AddComponent<BoxCollider>();
    cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps();
    const int statics = world().stats().staticColliders;

    // Moved, then gone before the step that would have pushed the moves.
    crate->transform()->SetPosition({0, 1, -5});
    Object::DestroyImmediate(crate->gameObject());
    rack->transform()->SetPosition({5, 0, -5});
    Object::DestroyImmediate(rack);
    cart->transform()->SetPosition({0, 1, 8});
    Object::DestroyImmediate(cart);
    // Moved while disabled and moved again after: it comes back where it is.
    post->transform()->SetPosition({-5, 1, -5});
    post->SetEnabled(false);
    post->transform()->SetPosition({-6, 1, -6});
    Steps(3);
    for (auto [x, z] : {std::pair{0.f, 0.f}, {0.f, -5.f}, {5.f, 0.f}, {5.f, -5.f}, {0.f, 8.f}})
        EXPECT_EQ(DownHit(x, z), "ground") << x << "," << z;
    EXPECT_EQ(world().stats().staticColliders, statics - 3);
    EXPECT_EQ(world().stats().rigidbodies, 1);
    post->SetEnabled(true);
    post->transform()->SetPosition({-7, 1, -7});
    Steps();
    EXPECT_EQ(DownHit(-7, -7), "post");
    EXPECT_EQ(DownHit(-6, -6), "ground");
}

}  // namespace
}  // namespace physicstest
