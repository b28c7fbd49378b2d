// The computer racers' brain: reaction delays, cool-downs and the three ray reactions.
#include <gtest/gtest.h>

#include "tests/vehicle_race/RaceFixture.h"
#include "vehicle_race/AIManager.h"
#include "vehicle_race/BallHurdle.h"
#include "vehicle_race/CarPusher.h"

namespace racetest {
namespace {

// Sets up a racer's AIManager with known forms and a known delay, so that each test can tell when
// a reaction falls due.
class AITest : public RaceTest {
protected:
    // The order of `offered` matters: it is the order of the SetVehicle calls, and the tests
    // expect the first suitable form to win. Equal minDelay and maxDelay leave no spread in the
    // reaction time.
    AIManager* Brain(VehicleMainController* r, std::initializer_list<VehicleType> offered,
                     float delay = 0.5f) {
        auto* b = r->GetComponent<AIManager>();
        for (VehicleType t : offered) b->SetVehicle(t);
        b->minDelay = b->maxDelay = delay;
        return b;
    }
    // A platform the brain's racer stands on, switched under it without moving it.
    PlateformBehaviour* Under(VehicleMainController* r, behaviour bits) {
        // The racers used with this hang kinematic at y 60, so the currplatform pointer, not a
        // contact, tells the brain what it stands on.
        PlateformBehaviour* p = Platform(-100, 100, -50, bits);
        r->currplatform = p;
        return p;
    }
};

TEST_F(AITest, ItPicksTheFirstOfferedFormGoodAtEveryBitAfterItsDelay) {
    struct Case {
        behaviour bits;
        std::vector<VehicleType> offered;
        VehicleType expected;
    } cases[] = {
        {behaviour::Road | behaviour::Snow,
         {VehicleType::Stickman, VehicleType::Car, VehicleType::SnowVan},
         VehicleType::SnowVan},
        {behaviour::Road | behaviour::Snow,
         {VehicleType::Stickman, VehicleType::Car},
         VehicleType::Stickman},
        {behaviour::Road,
         {VehicleType::Stickman, VehicleType::Jeep, VehicleType::Car},
         VehicleType::Jeep},
        {behaviour::Float, {VehicleType::Stickman, VehicleType::Boat}, VehicleType::Boat},
        // The single bridge's planks: the stickman is listed first but is not good at them,
        // so the opponents cycle across instead of walking.
        {behaviour::LadderBridge,
         {VehicleType::Stickman, VehicleType::Car, VehicleType::Cycle},
         VehicleType::Cycle},
        // The hill is marked Fly: the plane, not the car listed before it.
        {behaviour::Fly,
         {VehicleType::Stickman, VehicleType::Car, VehicleType::Airplane},
         VehicleType::Airplane},
    };
    // One kinematic racer per case, 3 units apart from x -6 to x 9, so that all the cases wait out
    // the same delay in one run.
    float x = -6.f;
    std::vector<VehicleMainController*> racers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        VehicleMainController* r = Racer(false, {x, 60.f, 0.f});
        x += 3.f;
        r->rb->SetIsKinematic(true);
        racers.push_back(r);
    }
    Frames(1);
    for (size_t i = 0; i < racers.size(); ++i) {
        AIManager* b = racers[i]->GetComponent<AIManager>();
        for (VehicleType t : cases[i].offered) b->SetVehicle(t);
        b->minDelay = b->maxDelay = 0.5f;
        Under(racers[i], cases[i].bits);
    }
    // With a delay of 0.5 s, nobody may have changed at 0.4 s and everybody must have chosen at
    // 0.6 s.
    Seconds(0.4);
    for (VehicleMainController* r : racers) EXPECT_EQ(r->newVehicleType, VehicleType::Stickman);
    Seconds(0.2);
    for (size_t i = 0; i < racers.size(); ++i)
        EXPECT_EQ(racers[i]->newVehicleType, cases[i].expected) << i;
}

TEST_F(AITest, PlatformChangesDuringACoolDownLeadToOneReactionForTheLatest) {
    VehicleMainController* r = Racer(false, {0, 60, 0});
    r->rb->SetIsKinematic(true);
    Frames(1);
    AIManager* b = Brain(
        r, {VehicleType::Stickman, VehicleType::Car, VehicleType::Boat, VehicleType::SnowVan});
    Under(r, behaviour::Road);
    Seconds(0.6);  // delay over: switches to Car, cool-down of 2 s
    EXPECT_EQ(r->newVehicleType, VehicleType::Car);
    EXPECT_TRUE(b->calculateChangeCoolDown);
    // Float arrives at 0.6 s and gives way to Road | Snow at 1.1 s, both within the cool-down.
    // Boat is on offer, so a reaction to the Float platform would show.
    Under(r, behaviour::Float);
    Seconds(0.5);
    Under(r, behaviour::Road | behaviour::Snow);
    Seconds(1.0);
    EXPECT_EQ(r->newVehicleType, VehicleType::Car);  // still cooling down
    // The cool-down began near 0.5 s and ends near 2.5 s; the 0.5 s delay then runs to about 3.0
    // s, and the check comes at 3.3 s.
    Seconds(1.2);  // cool-down over, the latest platform noticed, its delay over
    EXPECT_EQ(r->newVehicleType, VehicleType::SnowVan);
}

TEST_F(AITest, ABoatAtTheShoreTakesARoadFormOrTheFirstFormWhenThereIsOnlyTheStickman) {
    // The last two rows offer the same forms in opposite order: with no road form among them, the
    // order alone decides the result.
    struct Case {
        std::vector<VehicleType> offered;
        VehicleType expected;
    } cases[] = {
        {{VehicleType::Boat, VehicleType::Stickman, VehicleType::Car}, VehicleType::Car},
        {{VehicleType::Stickman, VehicleType::Boat}, VehicleType::Stickman},
        {{VehicleType::Boat, VehicleType::Stickman}, VehicleType::Boat},  // the racer ignores it
    };
    Platform(0, 40, -1.f, behaviour::Float);
    engine::GameObject* pusher = Solid("CarPusher", {0, 0, 12}, {14, 3, 2}, true);
    pusher->AddComponent<CarPusher>()->canPush = {VehicleType::Car};
    // Three lanes at x -4.5, -1.5 and 1.5, all starting at z 2, 10 short of the pusher's centre.
    float x = -4.5f;
    std::vector<VehicleMainController*> racers;
    for (size_t i = 0; i < 3; ++i, x += 3.f) racers.push_back(Racer(false, {x, -0.9f, 2.f}));
    Frames(1);
    for (size_t i = 0; i < 3; ++i) {
        AIManager* b = racers[i]->GetComponent<AIManager>();
        for (VehicleType t : cases[i].offered) b->SetVehicle(t);
        b->minDelay = b->maxDelay = 30.f;  // no platform reaction during the test
        SwitchNow(racers[i], VehicleType::Boat);
        racers[i]->GameStartStop(true);
    }
    Seconds(2);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(racers[i]->newVehicleType, cases[i].expected) << i;
    EXPECT_EQ(Form(racers[2]), VehicleType::Boat);
}

TEST_F(AITest, ABallAheadTurnsTheRacerIntoItsBreakerEvenWhenTheLevelDoesNotOfferIt) {
    Platform(0, 60, 0, behaviour::Road);
    engine::GameObject* ball = Solid("Ball", {-1.5f, 1.1f, 15.f}, {2.4f, 3.f, 3.f});
    // Tank is missing from the forms given to the brain below, so it can come only from the ball's
    // canpass.
    ball->AddComponent<BallHurdle>()->canpass = VehicleType::Tank;
    VehicleMainController* r = Racer(false);
    Frames(1);
    // The 30 s delay outlasts the 3.5 s run, which keeps platform reactions out of the result.
    AIManager* b = Brain(r, {VehicleType::Stickman, VehicleType::Car}, 30.f);
    SwitchNow(r, VehicleType::Car);
    r->GameStartStop(true);
    Seconds(1.5);
    EXPECT_EQ(r->newVehicleType, VehicleType::Tank);
    // The cool-down depends on the reaction: 2 s after a platform change, 1.5 s for the ball, 4 s
    // for the glide sensor.
    EXPECT_FLOAT_EQ(b->cooldownTimer, 1.5f);
    Seconds(2);
    EXPECT_EQ(Form(r), VehicleType::Tank);
    // The ball is centred at z 15 and 3 deep, so it ends at z 16.5 and a racer beyond 17 has
    // passed it.
    EXPECT_GT(r->transform()->position().z, 17.f);  // through the broken ball
}

TEST_F(AITest, AGlideSensorBelowTurnsTheRacerIntoTheGliderAndHoldsItsCoolDown) {
    Platform(0, 10, 0, behaviour::Road);
    Platform(8, 80, -14, behaviour::Road);
    // The sensor fills the drop between the two platforms: z 10 to 70 and y -11.5 to -0.5, with
    // the road at 0 before it and at -14 below.
    engine::GameObject* sensor = Solid("Glider", {0, -6, 40}, {14, 11, 60}, true);
    sensor->layer = race_layers::kGlideSensor;
    VehicleMainController* r = Racer(false);
    Frames(1);
    AIManager* b = Brain(r, {VehicleType::Stickman, VehicleType::Car, VehicleType::Glider}, 30.f);
    SwitchNow(r, VehicleType::Car);
    r->GameStartStop(true);
    Seconds(1.0);
    EXPECT_EQ(r->newVehicleType, VehicleType::Glider);
    EXPECT_FLOAT_EQ(b->cooldownTimer, 4.f);
    // The 4 s cool-down began within the first second, so it is still running at 3.5 s and the
    // glider must not have been swapped for a road form.
    Seconds(2.5);
    EXPECT_EQ(Form(r), VehicleType::Glider);
    EXPECT_GT(r->transform()->position().y, -13.f);  // still gliding down
}

}  // namespace
}  // namespace racetest
