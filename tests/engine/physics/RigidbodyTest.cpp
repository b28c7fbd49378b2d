/*
 * Checks how a rigidbody turns forces, torques, moves and contacts into velocity and pose. Most
 * tests build a box with FreeBox, change it, advance the fixture's world with Steps and compare
 * the result with a value worked out from the fixed time step. What happens before a step matters
 * as much as what happens after it, since some calls act at once and others only when the step
 * runs. The last test stands apart from the fixture: it plays one scene in two separate engines
 * and wants equal numbers.
 */
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

class RigidbodyTest : public PhysicsTest {
protected:
    // Gravity is off, so velocity changes only through what the test itself does. A test about
    // falling switches it back on.
    Rigidbody* FreeBox(const std::string& name, const Vector3& pos, float mass = 1.f) {
        GameObject* go = Object(name, pos);
        go->AddComponent<BoxCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetUseGravity(false);
        return rb;
    }
};

TEST_F(RigidbodyTest, GravityActsOnlyWhenUsed) {
    Rigidbody* falling = FreeBox("falling", {0, 10, 0});
    falling->SetUseGravity(true);
    Rigidbody* floating = FreeBox("floating", {5, 10, 0});
    Steps(10);
    // Semi-implicit Euler with g = 9.81 and 0.02 s steps.
    const float dt = Time::kFixedDeltaTime;
    // Ten steps of 9.81 * 0.02 add up to 1.962 m/s downwards.
    EXPECT_NEAR(falling->velocity().y, -9.81f * dt * 10, 1e-4f);
    // Each step updates the velocity first and then moves by the new velocity, so step n moves n *
    // g * dt * dt. Over ten steps 1 + 2 + ... + 10 = 55, which is a fall of about 0.216. Moving by
    // the old velocity would give 45 instead.
    EXPECT_NEAR(falling->transform()->position().y, 10 - 9.81f * dt * dt * 55, 1e-4f);
    EXPECT_EQ(floating->velocity(), Vector3::zero());
    EXPECT_EQ(floating->transform()->position(), Vector3(5, 10, 0));
    // Switching it on later makes it fall from then on.
    floating->SetUseGravity(true);
    Steps(1);
    EXPECT_NEAR(floating->velocity().y, -9.81f * dt, 1e-5f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirRule) {
    const float mass = 2.f;
    const float dt = Time::kFixedDeltaTime;
    const Vector3 push{0, 0, 10};
    struct Case {
        ForceMode mode;
        float immediate;  // change of velocity.z right after the call
        float afterStep;  // after one fixed step
    };
    // With mass 2 and a push of 10, Force gives 10 / 2 * 0.02 = 0.1 and Acceleration 0.2, both
    // only once a step has run. Impulse gives 5 and VelocityChange 10 at once, and the step adds
    // nothing to them.
    const Case cases[] = {
        {ForceMode::Force, 0, 10 / mass * dt},
        {ForceMode::Acceleration, 0, 10 * dt},
        {ForceMode::Impulse, 10 / mass, 10 / mass},
        {ForceMode::VelocityChange, 10, 10},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Boxes from earlier cases stay in the world, so each new one starts 5 further along X and
        // drifts along Z without meeting them.
        Rigidbody* rb = FreeBox("box", {x += 5, 0, 0}, mass);
        rb->AddForce(push, c.mode);
        EXPECT_NEAR(rb->velocity().z, c.immediate, 1e-5f);
        Steps();
        EXPECT_NEAR(rb->velocity().z, c.afterStep, 1e-5f);
        Steps();  // forces do not carry over into the next step
        EXPECT_NEAR(rb->velocity().z, c.afterStep, 1e-5f);
    }
}

TEST_F(RigidbodyTest, TorqueModesSpinAboutTheAxis) {
    Rigidbody* rb = FreeBox("spinner", {0, 0, 0});
    // Without angular drag the expected spin is a plain sum with no damping factor.
    rb->SetAngularDrag(0);
    rb->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->angularVelocity().y, 3.f, 1e-5f);
    rb->AddTorque({0, 50, 0}, ForceMode::Acceleration);
    Steps();
    // The spin of 3 set at once stays, and the step adds 50 * 0.02 = 1, giving 4. Neither mode
    // used here depends on the box's mass or inertia.
    EXPECT_NEAR(rb->angularVelocity().y, 3.f + 50 * Time::kFixedDeltaTime, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().x, 0.f, 1e-6f);
}

TEST_F(RigidbodyTest, DragDividesVelocityEveryStep) {
    Rigidbody* rb = FreeBox("box", {0, 0, 0});
    rb->SetDrag(1.f);
    rb->SetVelocity({0, 0, 10});
    Steps();
    EXPECT_NEAR(rb->velocity().z, 10 / (1 + Time::kFixedDeltaTime), 1e-4f);
    Steps(49);
    // The single step above and these 49 make 50 divisions by 1.02, which leaves about 3.72 of the
    // initial 10.
    EXPECT_NEAR(rb->velocity().z, 10 / std::pow(1 + Time::kFixedDeltaTime, 50.f), 1e-3f);
}

TEST_F(RigidbodyTest, ConstraintsHoldUnderForcesAndContacts) {
    // A box dropped onto a slope tips over unless its rotation is frozen.
    GameObject* slope = Object("slope", {0, 0, 0});
    slope->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
    slope->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    // FreeBox would not do here because it switches gravity off, and these boxes have to fall.
    // They land 4 apart along Z on a slope 10 deep, so they do not touch each other.
    auto drop = [&](const std::string& name, float z, RigidbodyConstraints c) {
        GameObject* go = Object(name, {0, 3, z});
        go->AddComponent<BoxCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetConstraints(c);
        return rb;
    };
    Rigidbody* freeBox = drop("free", -2, RigidbodyConstraints::None);
    Rigidbody* frozen = drop("frozen", 2, RigidbodyConstraints::FreezeRotation);
    Steps(60);
    EXPECT_GT(Quaternion::Angle(freeBox->rotation(), Quaternion::identity()), 5.f);
    EXPECT_LT(Quaternion::Angle(frozen->rotation(), Quaternion::identity()), 0.01f);
    EXPECT_EQ(frozen->angularVelocity(), Vector3::zero());

    // Position frozen on X: a push along X and Y moves it along Y only.
    Rigidbody* rail = FreeBox("rail", {20, 0, 0});
    rail->SetConstraints(RigidbodyConstraints::FreezePositionX);
    // X motion is tried in three ways: an immediate velocity change, a force held for the step and
    // a velocity set directly. The frozen axis has to swallow all of them, while the Y part of 5
    // m/s survives.
    rail->AddForce({5, 5, 0}, ForceMode::VelocityChange);
    rail->AddForce({100, 0, 0}, ForceMode::Force);
    rail->SetVelocity(rail->velocity() + Vector3(3, 0, 0));
    Steps(10);
    // Compared exactly, because a frozen axis must not drift even by a rounding error. Along Y, 5
    // m/s over ten steps of 0.02 s makes 1.
    EXPECT_EQ(rail->transform()->position().x, 20.f);
    EXPECT_NEAR(rail->transform()->position().y, 5 * 10 * Time::kFixedDeltaTime, 1e-4f);

    // The racer's constraint values: 114 keeps X rotation frozen, 98 frees it.
    Rigidbody* dino = FreeBox("dino", {30, 0, 0});
    dino->SetAngularDrag(0);
    // The two values differ by 16, the bit that freezes rotation about X. Y and Z stay frozen
    // under both, so only the X part of the torque can get through, and only with 98.
    for (int value : {114, 98}) {
        dino->SetConstraints(static_cast<RigidbodyConstraints>(value));
        dino->SetAngularVelocity({0, 0, 0});
        dino->AddTorque({2, 2, 2}, ForceMode::VelocityChange);
        EXPECT_EQ(dino->angularVelocity(), Vector3(value == 114 ? 0.f : 2.f, 0, 0)) << value;
    }
    // Gaining freeze-position-X and losing freeze-rotation-X, as the racer's platform step does.
    dino->SetConstraints(
        (RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX) &
        ~RigidbodyConstraints::FreezeRotationX);
    // Taking the X rotation bit out of 114 leaves 114 - 16 = 98, the same value as in the loop
    // above.
    EXPECT_EQ(static_cast<int>(dino->constraints()), 98);
}

TEST_F(RigidbodyTest, MovePositionMovesAtOnceAndMovesAddUp) {
    Rigidbody* rb = FreeBox("racer", {0, 0, 0});
    rb->SetVelocity({0, 1, 0});
    rb->MovePosition(rb->position() + Vector3(0, 0, 1));
    // The second move starts from the position the first one has already written, so the two add
    // up to 2. If moves waited for the step, this read would still give 0 and one move would be
    // lost.
    rb->MovePosition(rb->position() + Vector3(0, 0, 1));
    EXPECT_EQ(rb->position(), Vector3(0, 0, 2));
    EXPECT_EQ(rb->transform()->position(), Vector3(0, 0, 2));
    EXPECT_EQ(rb->velocity(), Vector3(0, 1, 0));  // a dynamic body keeps its velocity
    Steps();
    // The moves leave no velocity along Z behind, so the step adds only the 0.02 along Y from the
    // velocity set earlier.
    EXPECT_NEAR(rb->position().z, 2.f, 1e-6f);
    EXPECT_NEAR(rb->position().y, Time::kFixedDeltaTime, 1e-6f);
    // A script moving the transform teleports the body before the next read or step.
    rb->transform()->SetPosition({5, 5, 5});
    EXPECT_EQ(rb->position(), Vector3(5, 5, 5));
    rb->MovePosition(rb->position() + Vector3(1, 0, 0));
    EXPECT_EQ(rb->transform()->position(), Vector3(6, 5, 5));
    rb->MoveRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(rb->transform()->rotation() == Quaternion::Euler(0, 90, 0));
}

TEST_F(RigidbodyTest, KinematicMovePositionPushesAndReportsItsVelocity) {
    GameObject* pusherObj = Object("pusher", {0, 0, 0});
    pusherObj->AddComponent<BoxCollider>();
    auto* pusher = pusherObj->AddComponent<Rigidbody>();
    pusher->SetIsKinematic(true);
    pusher->SetVelocity({9, 9, 9});  // ignored: a kinematic body moves only by its moves
    EXPECT_EQ(pusher->velocity(), Vector3::zero());
    Rigidbody* crate = FreeBox("crate", {0, 0, 1.5f});
    auto* mover = pusherObj->AddComponent<Mover>();
    mover->step = {0, 0, 0.1f};  // 5 m/s
    Steps();
    EXPECT_NEAR(pusher->position().z, 0.1f, 1e-6f);
    EXPECT_NEAR(pusher->velocity().z, 5.f, 1e-3f);
    Steps(30);
    // 31 steps of 0.1 have run by now.
    EXPECT_NEAR(pusher->position().z, 3.1f, 1e-4f);
    // The crate has no gravity and no velocity of its own, so only contact with the pusher can
    // have carried it here from 1.5.
    EXPECT_GT(crate->position().z, 3.4f);  // pushed ahead, not passed through
    EXPECT_GT(crate->velocity().z, 4.f);
    mover->step = {};
    Steps();
    // The reported velocity comes from the distance moved in the latest step, so a step without
    // movement brings it back to zero.
    EXPECT_NEAR(pusher->velocity().z, 0.f, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicSwitchStartsAtRestAndFollowsTheTransform) {
    Ground();
    Rigidbody* rb = FreeBox("boat", {0, 3, 0});
    rb->SetUseGravity(true);
    Steps(10);
    // Makes sure there is speed to lose, about 1.96 m/s after ten steps. Otherwise the zero
    // checked after the switch would prove nothing.
    ASSERT_LT(rb->velocity().y, -1.f);
    rb->SetIsKinematic(true);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    const float y = rb->position().y;
    Steps(10);
    EXPECT_EQ(rb->position().y, y);  // gravity no longer acts
    rb->transform()->SetPosition({0, 4, 0});
    Steps();
    EXPECT_EQ(rb->position(), Vector3(0, 4, 0));
    EXPECT_EQ(rb->velocity(), Vector3::zero());  // a teleport, not a move
    rb->SetIsKinematic(false);
    // Neither the fall before the switch nor the teleport may come back as speed once the body is
    // dynamic again.
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    // Falling 3.5 units takes about 0.85 s, or 43 steps, so the rest of the 100 is left for
    // settling.
    Steps(100);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);  // fell back onto the ground
}

TEST_F(RigidbodyTest, SleepAndWakeUp) {
    Ground();
    Rigidbody* rb = FreeBox("box", {0, 0.5f, 0});
    rb->SetUseGravity(true);
    Steps(150);
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    Steps();
    // One step at 100 m/s covers about 2 units. A body still asleep would have stayed at 0.5.
    EXPECT_GT(rb->position().y, 1.f);
}

TEST_F(RigidbodyTest, BodyAddedOrRemovedAtRunTimeTakesItsColliders) {
    // Pieces of a broken obstacle: static colliders that get a body when the obstacle breaks.
    BoxCollider* piece = Box("piece", {0, 5, 0});
    BoxCollider* chip = Box("chip", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 0, false, piece->transform());
    Steps();
    EXPECT_EQ(piece->attachedRigidbody(), nullptr);
    EXPECT_EQ(world().stats().staticColliders, 2);
    // The body takes over its own collider and the child's at once, so the checks below run before
    // any step.
    auto* rb = piece->gameObject()->AddComponent<Rigidbody>();
    rb->SetMass(5);
    rb->SetAngularDrag(0);
    rb->SetVelocity({0, 0, 3});
    EXPECT_EQ(piece->attachedRigidbody(), rb);
    EXPECT_EQ(chip->attachedRigidbody(), rb);
    EXPECT_EQ(world().stats().staticColliders, 0);
    EXPECT_EQ(world().stats().bodyColliders, 2);
    Steps(10);
    EXPECT_NEAR(rb->position().z, 3 * 10 * Time::kFixedDeltaTime, 1e-4f);
    EXPECT_LT(rb->position().y, 5.f);
    EXPECT_NEAR(chip->transform()->position().y, rb->position().y + 1, 1e-4f);
    // Without its body it stays where it is.
    Object::Destroy(rb);
    // Destroy is deferred, so the colliders lose their body only in the course of this step. The
    // resting position is therefore read after it.
    Steps();
    EXPECT_EQ(piece->attachedRigidbody(), nullptr);
    const Vector3 p = piece->transform()->position();
    Steps(10);
    EXPECT_EQ(piece->transform()->position(), p);
    EXPECT_EQ(world().stats().staticColliders, 2);
}

// Not a fixture test: each run needs an engine of its own, one after the other.
TEST(PhysicsDeterminism, SameRunTwiceGivesTheSamePoses) {
    // Returns seven floats per body, position and then rotation. The engine lives only inside the
    // call, so the second run inherits nothing from the first.
    auto run = [] {
        testsupport::TestEngine t;
        Physics::Install(t.engine());
        GameObject* g = GameObject::Create("ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 6; ++i) {
            GameObject* b = GameObject::Create("b");
            // Each body sits a little higher, further aside and more tilted than the one before,
            // and boxes alternate with capsules. That gives many uneven contacts, where a
            // difference in solving order would show.
            b->transform()->SetPosition({0.3f * i, 1.f + 1.1f * i, 0.2f * i});
            b->transform()->SetRotation(Quaternion::Euler(10.f * i, 20.f * i, 0));
            if (i % 2)
                b->AddComponent<BoxCollider>();
            else
                b->AddComponent<CapsuleCollider>();
            bodies.push_back(b->AddComponent<Rigidbody>());
        }
        for (int i = 0; i < 150; ++i) t.engine().Frame(Time::kFixedDeltaTime);
        std::vector<float> out;
        for (Rigidbody* rb : bodies) {
            Vector3 p = rb->position();
            Quaternion q = rb->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    // Exact equality on purpose: a tolerance would hide small differences that grow over a longer
    // run.
    EXPECT_EQ(first, second);
    // The stack did move and settle (a frozen world would pass the comparison too).
    EXPECT_LT(first[7 * 5 + 1], 1.f + 1.1f * 5 - 1.f);
}

}  // namespace
}  // namespace physicstest
