// The racer on real physics: the two-phase form switch, pushers, balls, pitch limits and the
// half-distance event.
#include <gtest/gtest.h>

#include <map>

#include "boot/GameServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "tests/vehicle_race/RaceFixture.h"
#include "vehicle_race/BallHurdle.h"
#include "vehicle_race/CarPusher.h"

namespace racetest {
namespace {

using engine::Vector3;

// Adds nothing to RaceTest; it only gives the switch tests a suite name of their own beside
// HazardTest.
class SwitchTest : public RaceTest {};

// The racer starts as Stickman, so the request names the form it already has. The two checks right
// after the call would catch an effect or a gravity change begun at once, and the 30 further
// frames would catch one that was deferred.
TEST_F(SwitchTest, ASwitchToTheActiveFormChangesNothing) {
    Platform(0, 40, 0, behaviour::Road);
    VehicleMainController* r = Racer();
    Frames(2);
    ASSERT_EQ(Form(r), VehicleType::Stickman);
    const bool gravity = r->rb->useGravity();
    r->OnChangeNewController(VehicleType::Stickman);
    EXPECT_FALSE(r->ball->activeSelf());
    EXPECT_EQ(r->rb->useGravity(), gravity);
    Frames(30);
    EXPECT_EQ(Form(r), VehicleType::Stickman);
}

// A switch has two phases: the request records the target, shows the effect and turns gravity off,
// and the form itself changes in a later frame. This test sends further requests between the two
// phases.
TEST_F(SwitchTest, TheLatestRequestWinsAndTheFormBeingLeftIsIgnored) {
    Platform(0, 40, 0, behaviour::Road);
    VehicleMainController* r = Racer();
    Frames(2);
    r->OnChangeNewController(VehicleType::Car);
    EXPECT_TRUE(r->ball->activeSelf());               // the transition effect runs
    EXPECT_FALSE(r->rb->useGravity());                // gravity off during the switch
    EXPECT_EQ(Form(r), VehicleType::Stickman);        // phase 2 has not run yet
    r->OnChangeNewController(VehicleType::Stickman);  // still active: ignored
    EXPECT_EQ(r->newVehicleType, VehicleType::Car);
    // Car is still only the pending target, so Tank replaces it. Half a second later a single
    // change has to have happened, from Stickman to Tank, with the Car object inactive.
    r->OnChangeNewController(VehicleType::Tank);  // overwrites the target
    Seconds(0.5);
    EXPECT_EQ(Form(r), VehicleType::Tank);
    EXPECT_FALSE(r->ball->activeSelf());
    EXPECT_TRUE(r->FindForm(VehicleType::Tank)->gameObject()->activeSelf());
    EXPECT_FALSE(r->FindForm(VehicleType::Car)->gameObject()->activeSelf());
}

TEST_F(SwitchTest, TankAndBoatAreLiftedAndTheCapsuleTakesTheFormsShape) {
    Platform(0, 40, 0, behaviour::Road);
    struct Case {
        VehicleType form;
        float lift;
    } cases[] = {{VehicleType::Tank, 0.5f}, {VehicleType::Boat, 0.5f}, {VehicleType::Car, 0.f}};
    // Each case builds its own racer at the same spot, so one form's lift can't add to the next
    // one's.
    for (const Case& c : cases) {
        VehicleMainController* r = Racer(true, {-1.5f, 5.f, 2.f});
        // Gravity is turned off before the frame and again after it, so that y is read from a
        // racer that isn't being pulled down and the difference measured below is the lift alone.
        r->rb->SetUseGravity(false);
        Frames(1);
        r->rb->SetUseGravity(false);
        const float y = r->rb->position().y;
        SwitchNow(r, c.form);
        EXPECT_NEAR(r->rb->position().y - y, c.lift, 1e-3f) << ToString(c.form);
        const Vehicle& s = r->currcontroller->data.stats;
        EXPECT_EQ(r->collider->radius(), s.colliderRadius);
        // A row with zAxis set lays the capsule along z (2); otherwise it stands upright along y
        // (1).
        EXPECT_EQ(r->collider->direction(), s.zAxis ? 2 : 1);
        EXPECT_EQ(r->raycastForward, s.raycastForward);
        // The racer goes at once, so the next one doesn't spawn inside its collider.
        engine::Object::DestroyImmediate(r->gameObject());
    }
}

// A request for a form the racer doesn't own starts like a normal one but can't complete. The
// racer keeps its old form and stays in the switching state until a request for an existing form
// ends it.
TEST_F(SwitchTest, AMissingFormLeavesTheRacerWithoutANewForm) {
    Platform(0, 40, 0, behaviour::Road);
    VehicleMainController* r = Racer();
    Frames(2);
    auto& forms = r->controllerArr;
    // Jeep has to be gone before the request is made, because the switch needs the form in
    // controllerArr to activate it.
    forms.erase(std::remove(forms.begin(), forms.end(), r->FindForm(VehicleType::Jeep)),
                forms.end());
    r->OnChangeNewController(VehicleType::Jeep);
    Seconds(0.5);
    EXPECT_EQ(Form(r), VehicleType::Stickman);
    EXPECT_FALSE(r->rb->useGravity());  // stays off until another switch succeeds
    EXPECT_TRUE(r->ball->activeSelf());
    // Car is still in the list, so the same racer can recover without a restart.
    r->OnChangeNewController(VehicleType::Car);
    Seconds(0.5);
    EXPECT_EQ(Form(r), VehicleType::Car);
}

// A form works on its own copy of the table row, taken when it is activated. An upgrade written to
// the table therefore shows only after the form has been left and entered again.
TEST_F(SwitchTest, ActivationReloadsTheRowSoUpgradesTakeEffectOnTheNextActivation) {
    Platform(0, 80, 0, behaviour::Road);
    VehicleMainController* r = Racer();
    Frames(2);
    SwitchNow(r, VehicleType::Car);
    VehicleDataSO& table = VehicleDataSO::Shared();
    // This changes the shared table, not the racer. Car's factor is 0 beforehand, so the later
    // check expects 0 + 2 = 2.
    for (VehicleData& d : table.data)
        if (d.vehicleType == VehicleType::Car) d.stats.upgradeFactor += 2.f;
    EXPECT_EQ(r->currcontroller->data.stats.upgradeFactor, 0.f);  // the active copy is older
    // The detour through Stickman is needed because a request for the active form is ignored and
    // would reload nothing.
    SwitchNow(r, VehicleType::Stickman);
    SwitchNow(r, VehicleType::Car);
    EXPECT_EQ(r->currcontroller->data.stats.upgradeFactor, 2.f);
}

class HazardTest : public RaceTest {};

// A pusher stops a form missing from its canPush list by making the body kinematic. The test
// checks that the boat really stays put, and that changing form undoes the hold.
TEST_F(HazardTest, ABoatAtAPusherTurnsKinematicAndAnyFormMakesItDynamicAgain) {
    Platform(0, 40, -1.f, behaviour::Float);
    engine::GameObject* pusher = Solid("CarPusher", {0, 0, 30}, {14, 3, 2}, true);
    PlateformBehaviour* shore = Platform(31, 80, 0.f, behaviour::Road);
    // Only Car may be pushed, so the boat that arrives first is held and the car that replaces it
    // is lifted.
    pusher->AddComponent<CarPusher>()->canPush = {VehicleType::Car};
    VehicleMainController* r = Racer(true, {-1.5f, -0.9f, 2.f});
    Frames(1);
    SwitchNow(r, VehicleType::Boat);
    r->GameStartStop(true);
    Seconds(5);
    EXPECT_TRUE(r->rb->isKinematic());
    EXPECT_FALSE(r->forward);
    const float z = r->transform()->position().z;
    // The pusher is centred at z 30 and is 2 deep, so its near face is at 30 - 1 = 29. The boat
    // has to stop before that.
    EXPECT_LT(z, 29.f);
    Seconds(1);
    // A further second without movement shows that the boat is held, not merely slow.
    EXPECT_NEAR(r->transform()->position().z, z, 1e-3f);
    SwitchNow(r, VehicleType::Car);
    EXPECT_FALSE(r->rb->isKinematic());
    Seconds(2);  // the pusher lifts the car out onto the shore, where it drives on
    EXPECT_EQ(r->currplatform, shore);
    EXPECT_TRUE(r->forward);
    // The water lies at y -1 and the shore at 0, so a height above -0.1 means the car has left the
    // water.
    EXPECT_GT(r->transform()->position().y, -0.1f);
}

// A ball breaks for the form named in its canpass, and for HoverBoard whatever canpass says. Forms
// that fail are held in two ways: Car stops short of the ball by its ray and gives up driving
// forward, while Tank is blocked but keeps its forward flag.
TEST_F(HazardTest, OnlyTheBreakerOrTheHoverBoardBreaksABall) {
    struct Case {
        VehicleType form;
        VehicleType canpass;
        bool breaks;
        bool stopsByRay;  // stops in front with zero velocity, never touching
    } cases[] = {
        {VehicleType::Tank, VehicleType::Tank, true, false},
        {VehicleType::ZombieTruck, VehicleType::ZombieTruck, true, false},
        {VehicleType::HoverBoard, VehicleType::ZombieTruck, true, false},
        {VehicleType::Car, VehicleType::ZombieTruck, false, true},
        {VehicleType::Tank, VehicleType::ZombieTruck, false, false},
    };
    // One lane per case, on one road.
    Platform(0, 60, 0, behaviour::Road);
    std::vector<VehicleMainController*> racers;
    std::vector<BallHurdle*> hurdles;
    // The lanes run at x -6, -3, 0, 3 and 6. A ball is 2.4 wide, which leaves 0.6 between
    // neighbours, so a racer meets only the ball of its own lane.
    float x = -6.f;
    for (const Case& c : cases) {
        engine::GameObject* ball = Solid("Ball", {x, 1.1f, 20.f}, {2.4f, 3.f, 3.f});
        auto* hurdle = ball->AddComponent<BallHurdle>();
        hurdle->canpass = c.canpass;
        hurdles.push_back(hurdle);
        racers.push_back(Racer(true, {x, 0.05f, 2.f}));
        x += 3.f;
    }
    Frames(1);
    for (size_t i = 0; i < racers.size(); ++i) {
        SwitchNow(racers[i], cases[i].form);
        racers[i]->GameStartStop(true);
    }
    Seconds(6);
    for (size_t i = 0; i < racers.size(); ++i) {
        const Case& c = cases[i];
        VehicleMainController* r = racers[i];
        const float z = r->transform()->position().z;
        EXPECT_EQ(hurdles[i]->broken(), c.breaks) << ToString(c.form);
        // The collider goes off together with the break; if it stayed on, the racer would still be
        // blocked by a ball that counts as broken.
        EXPECT_EQ(hurdles[i]->GetComponent<engine::Collider>()->enabled(), !c.breaks);
        if (c.breaks) {
            // The ball reaches from z 18.5 to 21.5, so a racer beyond 25 has passed right through,
            // and one below 19 has been held at the near face.
            EXPECT_GT(z, 25.f) << ToString(c.form);
        } else {
            EXPECT_LT(z, 19.f) << ToString(c.form);
        }
        if (c.stopsByRay) {
            EXPECT_FALSE(r->forward);
            EXPECT_NEAR(r->rb->velocity().z, 0.f, 1e-3f);
            // The capsule's front, half its height ahead of the centre, may be at most 0.2 past
            // the near face at 18.5. With a height of 2, z has to stay below 18.5 - 1 + 0.2 =
            // 17.7.
            EXPECT_LT(z, 18.5f - r->currcontroller->data.stats.height / 2.f + 0.2f);
        } else {
            EXPECT_TRUE(r->forward) << ToString(c.form);
        }
    }
}

// Angles run from 0 to 360, so 300 means -60 and 320 means -40. The limits are thus -40 and 48:
// 300 becomes 320, 60 becomes 48, while 30 and 330 lie inside and stay. With XRotation off, 300
// and 60 pass unchanged.
TEST_F(HazardTest, PitchIsClampedOnlyOnRowsThatAllowIt) {
    Platform(0, 40, 0, behaviour::Road);
    VehicleMainController* r = Racer(true, {-1.5f, 3.f, 2.f});
    Frames(1);
    SwitchNow(r, VehicleType::Car);
    struct Case {
        float pitch;
        bool xrot;
        float expected;
    } cases[] = {{300, true, 320}, {60, true, 48},    {30, true, 30},
                 {330, true, 330}, {300, false, 300}, {60, false, 60}};
    for (const Case& c : cases) {
        // Each case sets the flags and the rotation again, so no result depends on the case before
        // it.
        r->changeRotation = false;
        r->stat.XRotation = c.xrot;
        r->rb->SetRotation(engine::Quaternion::Euler(c.pitch, 0, 0));
        // Update is called directly instead of running a frame, so no physics step can turn the
        // body between setting the pitch and reading it.
        r->Update();
        EXPECT_NEAR(r->transform()->eulerAngles().x, c.expected, 0.05f) << c.pitch;
    }
}

TEST_F(HazardTest, TheHalfDistanceEventIsSentOnceAndOnlyForThePlayer) {
    std::map<std::string, int> events;
    GameServices::SetEventObserver([&](const std::string& e) { ++events[e]; });
    Platform(0, 120, 0, behaviour::Road);
    VehicleMainController* player = Racer(true, {-1.5f, 0.05f, 2.f});
    VehicleMainController* ai = Racer(false, {1.5f, 0.05f, 2.f});
    VehicleMainController* still = Racer(true, {4.5f, 0.05f, 2.f});
    Frames(1);
    for (VehicleMainController* r : {player, ai, still}) {
        SwitchNow(r, VehicleType::Car);
        // The start is at z 2, so the course is 40 long and its half is at z 22. The road reaches
        // to 120, which leaves a car room to drive on after the finish.
        r->endPos = {0, 0, 42.f};
        r->GameStartStop(true);
    }
    // A course of length zero would divide by zero in a plain ratio; the progress has to stay 0
    // and send no event.
    still->endPos = still->startPosition;  // start == end: progress stays 0
    still->stopMotion = true;
    Seconds(6);
    EXPECT_FLOAT_EQ(player->distanceConvered, 1.f);
    EXPECT_FLOAT_EQ(ai->distanceConvered, 1.f);
    EXPECT_FLOAT_EQ(still->distanceConvered, 0.f);
    EXPECT_EQ(events["HalfDistanceCovered 1"], 1);
    // The AI racer covers the same course, so a size of 1 also shows that it sent nothing under
    // another event name.
    EXPECT_EQ(events.size(), 1u);
}

}  // namespace
}  // namespace racetest
