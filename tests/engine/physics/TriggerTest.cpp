#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using Lines = std::vector<std::string>;

class TriggerTest : public PhysicsTest {
protected:
    // A 2x2x2 trigger zone at the origin.
    BoxCollider* Zone() {
        BoxCollider* z = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
        Record(z->gameObject());
        return z;
    }
    // A kinematic ball (radius 0.5) that moves +0.5 along Z every step from z = -3.05; it
    // overlaps the zone in steps 4 to 9 (|z| < 1.5).
    GameObject* Ball(const std::string& name = "ball") {
        GameObject* b = Object(name, {0, 0, -3.05f});
        b->AddComponent<SphereCollider>();
        b->AddComponent<Rigidbody>()->SetIsKinematic(true);
        b->AddComponent<Mover>()->step = {0, 0, 0.5f};
        Record(b);
        return b;
    }
    // The step numbers (1-based) at which new log lines appeared.
    std::vector<std::pair<int, std::string>> Run(int steps) {
        std::vector<std::pair<int, std::string>> out;
        for (int i = 1; i <= steps; ++i) {
            size_t before = log.size();
            Steps();
            for (size_t k = before; k < log.size(); ++k) out.push_back({i, log[k]});
        }
        return out;
    }
};

TEST_F(TriggerTest, EnterStayExitOncePerStepOnBothSides) {
    BoxCollider* zone = Zone();
    GameObject* ball = Ball();
    auto trace = Run(12);
    using P = std::pair<int, std::string>;
    EXPECT_EQ(trace, (std::vector<P>{{4, "zone: trigger-enter ball"},
                                     {4, "ball: trigger-enter zone"},
                                     {10, "zone: trigger-exit ball"},
                                     {10, "ball: trigger-exit zone"}}));
    EXPECT_EQ(zone->GetComponent<Recorder>()->stays["trigger ball"], 5);  // steps 5 to 9
    EXPECT_EQ(ball->GetComponent<Recorder>()->stays["trigger zone"], 5);
}

TEST_F(TriggerTest, ChildColliderOfAMovingBodyReportsToItsObjectAndTheBodysObject) {
    Zone();
    // A dynamic racer without gravity, moving at 25 m/s (0.5 per step); its shape is a box on
    // a child object ("form"), the way forms sit under a racer.
    GameObject* racer = Object("racer", {0, 0, -3.05f});
    auto* rb = racer->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 25});
    Record(racer);
    // A first part off to the side never touches the zone; the second is the one that does.
    Box("wing", {3, 0, 0}, {1, 1, 1}, 0, false, racer->transform());
    BoxCollider* form = Box("form", {0, 0, 0}, {1, 1, 1}, 0, false, racer->transform());
    Record(form->gameObject());
    ASSERT_EQ(form->attachedRigidbody(), rb);

    auto trace = Run(12);
    using P = std::pair<int, std::string>;
    // The box spans z +- 0.5, so it overlaps while |z| < 1.5. A step detects contacts where
    // the previous one left the body, so this body (moved by its velocity, not by a move
    // before the step) is seen one step later than the kinematic ball: steps 5 to 10.
    EXPECT_EQ(trace, (std::vector<P>{{5, "zone: trigger-enter form"},
                                     {5, "form: trigger-enter zone"},
                                     {5, "racer: trigger-enter zone"},
                                     {11, "zone: trigger-exit form"},
                                     {11, "form: trigger-exit zone"},
                                     {11, "racer: trigger-exit zone"}}));
}

TEST_F(TriggerTest, OtherColliderLeadsToTheRacerThroughItsParent) {
    // As a stopper does: the entering collider's parent object carries the racer component.
    struct Stopper : Behaviour {
        Rigidbody* found = nullptr;
        void OnTriggerEnter(Collider* other) override {
            found = other->GetComponentInParent<Rigidbody>();
        }
    };
    GameObject* zoneObj = Box("stopper", {0, 0, 0}, {2, 2, 2}, 0, true)->gameObject();
    auto* stopper = zoneObj->AddComponent<Stopper>();
    GameObject* racer = Object("racer", {0, 0, -2});
    auto* rb = racer->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 10});
    GameObject* form = Object("form", {0, 0, 0}, racer->transform());
    form->AddComponent<CapsuleCollider>()->SetDirection(2);
    Steps(20);
    EXPECT_EQ(stopper->found, rb);
}

TEST_F(TriggerTest, LeavingTheWorldSendsExitAtOnce) {
    struct Case {
        const char* name;
        void (*leave)(GameObject* ball, GameObject* zone);
        Lines expected;  // lines logged by the removal, before any further step
    };
    const Case cases[] = {
        {"ball collider disabled",
         [](GameObject* b, GameObject*) { b->GetComponent<SphereCollider>()->SetEnabled(false); },
         {"zone: trigger-exit ball", "ball: trigger-exit zone"}},
        {"ball object deactivated",
         [](GameObject* b, GameObject*) { b->SetActive(false); },
         {"zone: trigger-exit ball"}},
        {"zone object deactivated",
         [](GameObject*, GameObject* z) { z->SetActive(false); },
         {"ball: trigger-exit zone"}},
        {"ball body disabled",  // its collider turns static: static pairs report nothing
         [](GameObject* b, GameObject*) { b->GetComponent<Rigidbody>()->SetEnabled(false); },
         {}},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10;  // each case far from the others
        GameObject* zone = Box("zone", {x, 0, 0}, {2, 2, 2}, 0, true)->gameObject();
        Record(zone);
        GameObject* ball = Object("ball", {x, 0, 0});
        ball->AddComponent<SphereCollider>();
        ball->AddComponent<Rigidbody>()->SetIsKinematic(true);
        Record(ball);
        log.clear();
        Steps();
        ASSERT_EQ(log, (Lines{"zone: trigger-enter ball", "ball: trigger-enter zone"}));
        log.clear();
        c.leave(ball, zone);
        EXPECT_EQ(log, c.expected);
        log.clear();
        Steps(2);
        // The body case ends with a pair of static colliders, which is over after the step;
        // every other case has nothing more to say.
        if (std::string(c.name) == "ball body disabled")
            EXPECT_EQ(log, (Lines{"zone: trigger-exit ball", "ball: trigger-exit zone"}));
        else
            EXPECT_EQ(log, Lines{});
        Object::Destroy(zone);
        Object::Destroy(ball);
        Steps();
    }
}

TEST_F(TriggerTest, DisabledColliderRejoinsAndEntersAgain) {
    Zone();
    GameObject* ball = Object("ball", {0, 0, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps();
    sphere->SetEnabled(false);
    log.clear();
    Steps(3);
    EXPECT_TRUE(log.empty());
    sphere->SetEnabled(true);
    Steps();
    EXPECT_EQ(log, (Lines{"zone: trigger-enter ball"}));
}

TEST_F(TriggerTest, DestroyedColliderSendsExitWhenTheDestroyHappens) {
    Zone();
    GameObject* ball = Object("ball", {0, 0, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps();
    log.clear();
    Object::Destroy(ball);
    EXPECT_TRUE(log.empty());  // destruction waits for the end of the frame
    Steps();
    EXPECT_EQ(log, (Lines{"zone: trigger-exit ball"}));
    Steps(2);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TriggerTest, CallbacksMayDisableWhatTheyTouch) {
    // The zone switches the ball off from its enter callback: the ball's exit follows at once,
    // and no stay is delivered for the vanished pair.
    struct Killer : Recorder {
        void OnTriggerEnter(Collider* o) override {
            Recorder::OnTriggerEnter(o);
            o->gameObject()->SetActive(false);
        }
    };
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true)->gameObject();
    auto* killer = zone->AddComponent<Killer>();
    killer->log = &log;
    GameObject* ball = Object("ball", {0, 0, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Record(ball);
    Steps(3);
    EXPECT_EQ(log, (Lines{"zone: trigger-enter ball", "zone: trigger-exit ball"}));
    EXPECT_TRUE(killer->stays.empty());
}

TEST_F(TriggerTest, StaticCollidersNeverTriggerEachOther) {
    Zone();
    Box("crate", {0, 0, 0});
    Steps(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(TriggerTest, TriggerOnABodyMeetsStaticColliders) {
    // A body's own trigger volume (the racer's sensor) against a static platform.
    Box("platform", {0, 0, 0}, {2, 2, 2});
    GameObject* sensor = Object("sensor", {0, 0, -3.05f});
    auto* c = sensor->AddComponent<BoxCollider>();
    c->SetIsTrigger(true);
    sensor->AddComponent<Rigidbody>()->SetIsKinematic(true);
    sensor->AddComponent<Mover>()->step = {0, 0, 0.5f};
    Record(sensor);
    auto trace = Run(12);
    using P = std::pair<int, std::string>;
    EXPECT_EQ(trace, (std::vector<P>{{4, "sensor: trigger-enter platform"},
                                     {10, "sensor: trigger-exit platform"}}));
}

TEST_F(TriggerTest, ADynamicBodyFallsThroughATrigger) {
    Zone();
    GameObject* ball = Object("ball", {0, 3, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    Steps(100);
    EXPECT_EQ(log, (Lines{"zone: trigger-enter ball", "zone: trigger-exit ball"}));
    EXPECT_LT(ball->transform()->position().y, -3.f);  // a trigger never blocks
}

}  // namespace
}  // namespace physicstest

namespace physicstest {
namespace {

// Bodies moved by position jump from pose to pose; one that moves more than its own size in a
// step can start before a thin zone and end beyond it. The crossing is still reported, once.
TEST_F(TriggerTest, ABodyThatJumpsAcrossAZoneInOneStepEntersAndExitsIt) {
    struct Case {
        const char* what;
        float perStep;    // units moved per fixed step
        float thickness;  // of the zone, along the motion
        bool kinematic;
    };
    const std::vector<Case> cases = {{"kinematic, 3 per step, thin zone", 3.f, 0.1f, true},
                                     {"dynamic, 3 per step, thin zone", 3.f, 0.1f, false},
                                     {"dynamic, 50 per step, 2-unit zone", 50.f, 2.f, false},
                                     {"kinematic, 500 per step, 2-unit zone", 500.f, 2.f, true}};
    // Side by side, far enough apart not to meet.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const float x = 20.f * static_cast<float>(i);
        const std::string n = std::to_string(i);
        BoxCollider* zone = Box("zone" + n, {x, 0, 0}, {4, 4, c.thickness}, 0, true);
        Record(zone->gameObject());
        // Starts half a step before the zone, so no pose of it overlaps the zone.
        GameObject* racer = Object("racer" + n, {x, 0, -c.perStep * 0.5f - 0.3f});
        racer->AddComponent<CapsuleCollider>();
        auto* rb = racer->AddComponent<Rigidbody>();
        rb->SetIsKinematic(c.kinematic);
        rb->SetUseGravity(false);
        racer->AddComponent<Mover>()->step = {0, 0, c.perStep};
    }
    Steps(4);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string n = std::to_string(i);
        Lines mine;
        for (const std::string& line : log)
            if (line.rfind("zone" + n + ":", 0) == 0) mine.push_back(line);
        EXPECT_EQ(mine, (Lines{"zone" + n + ": trigger-enter racer" + n,
                               "zone" + n + ": trigger-exit racer" + n}));
    }
}

TEST_F(TriggerTest, ATeleportAcrossAZoneCrossesNothing) {
    Zone();
    GameObject* racer = Object("racer", {0, 0, -5});
    racer->AddComponent<SphereCollider>();
    racer->AddComponent<Rigidbody>()->SetUseGravity(false);
    Steps();
    racer->GetComponent<Rigidbody>()->SetPosition({0, 0, 5});
    Steps(2);
    EXPECT_TRUE(log.empty()) << log.front();
}

}  // namespace
}  // namespace physicstest
