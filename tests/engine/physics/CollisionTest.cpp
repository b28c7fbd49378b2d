/*
 * Checks when collisions are reported and what each side is told about them. The tests build
 * colliders and bodies, attach recorders, advance fixed steps and compare the recorders' shared
 * log with the expected lines, clearing it where a new phase begins. Normals, contacts and
 * relative velocities are read from the collisions each recorder keeps for itself.
 */
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using Lines = std::vector<std::string>;

class CollisionTest : public PhysicsTest {
protected:
    // A ball of radius 0.5 dropped from 2 m above the ground.
    GameObject* DropBall() {
        GameObject* ball = Object("ball", {0, 2.5f, 0});
        ball->AddComponent<SphereCollider>();
        ball->AddComponent<Rigidbody>();
        Record(ball);
        return ball;
    }
};

TEST_F(CollisionTest, LandingEntersOnceStaysWhileRestingAndExitsWhenLifted) {
    auto* groundRec = Record(Ground()->gameObject());
    GameObject* ball = DropBall();
    auto* ballRec = ball->GetComponent<Recorder>();
    Steps(150);  // 3 s: landed, settled and asleep
    EXPECT_EQ(log, (Lines{"ground: collision-enter ball", "ball: collision-enter ground"}));
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
    // The fall takes sqrt(2 * 2 / 9.81), about 0.64 s or 32 of the 150 steps, which leaves some
    // 118 steps in which stays can be counted.
    EXPECT_GT(ballRec->stays["collision ground"], 100);
    EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());

    // The enter as the ball sees it: the ground below, the speed of a 2 m fall.
    ASSERT_FALSE(ballRec->collisions.empty());
    // Callbacks are appended in order, so the first entry is the enter. The reference points into
    // a vector that later callbacks extend, so it must not be read after the next Steps call.
    const Collision& hit = ballRec->collisions.front();
    EXPECT_EQ(hit.collider->name(), "ground");
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.gameObject->name, "ground");
    EXPECT_EQ(hit.transform, hit.gameObject->transform());
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.f, 1e-3f);  // from the ground towards the ball
    EXPECT_EQ(hit.GetContact(0).thisCollider, ball->GetComponent<SphereCollider>());
    EXPECT_EQ(hit.GetContact(0).otherCollider, hit.collider);
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.f, 0.05f);
    const float impact = std::sqrt(2 * 9.81f * 2.f);
    // Relative velocity is the other side's minus the receiver's: 0 - (-6.26) = 6.26 m/s here. The
    // tolerance leaves room for fixed steps, each of which adds about 0.2 m/s.
    EXPECT_NEAR(hit.relativeVelocity.y, impact, 0.35f);
    EXPECT_GT(hit.impulse.y, 0.f);
    // The ground's view points the other way and names the ball's body.
    const Collision& seen = groundRec->collisions.front();
    EXPECT_EQ(seen.collider, ball->GetComponent<SphereCollider>());
    EXPECT_EQ(seen.rigidbody, ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(seen.GetContact(0).normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(seen.relativeVelocity.y, -impact, 0.35f);

    log.clear();
    ball->GetComponent<Rigidbody>()->SetPosition({0, 5, 0});
    Steps();
    EXPECT_EQ(log, (Lines{"ground: collision-exit ball", "ball: collision-exit ground"}));
    EXPECT_TRUE(ballRec->collisions.back().contacts.empty());
    log.clear();
    // Six steps after the lift, 0.12 s, the ball has fallen only about 7 cm from y = 5, so no new
    // enter is due.
    Steps(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(CollisionTest, KinematicAgainstStaticReportsNothing) {
    Record(Ground()->gameObject());
    GameObject* block = Object("block", {0, 0.25f, 0});  // sunk into the ground
    block->AddComponent<BoxCollider>();
    block->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Record(block);
    Steps(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(CollisionTest, BodyTurnedKinematicLeavesItsContacts) {
    Ground();
    GameObject* ball = DropBall();
    Steps(60);
    ASSERT_EQ(log, (Lines{"ball: collision-enter ground"}));
    log.clear();
    // A kinematic body against a static collider reports nothing, so the switch has to end the
    // running contact with an exit, and switching back has to begin it again with a new enter.
    ball->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Steps();
    EXPECT_EQ(log, (Lines{"ball: collision-exit ground"}));
    log.clear();
    ball->GetComponent<Rigidbody>()->SetIsKinematic(false);
    Steps(2);
    EXPECT_EQ(log, (Lines{"ball: collision-enter ground"}));
}

TEST_F(CollisionTest, TwoBodiesSeeOppositeRelativeVelocities) {
    Physics::SetGravity({0, 0, 0});
    GameObject* a = Object("a", {0, 0, 0});
    a->AddComponent<BoxCollider>();
    auto* ra = a->AddComponent<Rigidbody>();
    ra->SetVelocity({0, 0, 5});
    GameObject* b = Object("b", {0, 0, 3});
    b->AddComponent<BoxCollider>();
    b->AddComponent<Rigidbody>();
    auto* recA = Record(a);
    auto* recB = Record(b);
    // At 5 m/s, 30 steps of 0.02 s would cover 3 m, the whole distance between the centres, so the
    // boxes must meet on the way.
    Steps(30);
    ASSERT_FALSE(recA->collisions.empty());
    ASSERT_FALSE(recB->collisions.empty());
    EXPECT_EQ(log.front(), "a: collision-enter b");
    EXPECT_NEAR(recA->collisions.front().relativeVelocity.z, -5.f, 1e-3f);
    EXPECT_NEAR(recB->collisions.front().relativeVelocity.z, 5.f, 1e-3f);
    EXPECT_NEAR(recA->collisions.front().GetContact(0).normal.z, -1.f, 1e-3f);
    // Equal masses, no restitution: they end up sharing the momentum.
    EXPECT_NEAR(ra->velocity().z + b->GetComponent<Rigidbody>()->velocity().z, 5.f, 0.05f);
    EXPECT_GT(b->transform()->position().z, 3.f);
}

}  // namespace
}  // namespace physicstest
