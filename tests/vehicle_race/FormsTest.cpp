// The forms' own fixed steps and how leaving a form hides it.
#include <gtest/gtest.h>

#include "tests/vehicle_race/RaceFixture.h"
#include "vehicle_race/GliderController.h"
#include "vehicle_race/PlaneController.h"

namespace racetest {
namespace {

using engine::Vector3;

class FormsTest : public RaceTest {};

TEST_F(FormsTest, TheGliderTakesItsResistanceOnlyWithGroundCloseBelow) {
    Platform(0, 200, 0, behaviour::Road);
    VehicleMainController* low = Racer(true, {-4.5f, 0.05f, 2.f});
    VehicleMainController* high = Racer(true, {4.5f, 20.f, 2.f});
    Frames(1);
    for (VehicleMainController* r : {low, high}) {
        SwitchNow(r, VehicleType::Glider);
        r->currplatform = nullptr;  // the glider's step runs with or without a platform
    }
    Frames(2);
    auto* glider = static_cast<GliderController*>(low->FindForm(VehicleType::Glider));
    EXPECT_FLOAT_EQ(low->oppositeForce, glider->oppositeforce);
    EXPECT_FLOAT_EQ(high->oppositeForce, 1.f);
    EXPECT_FALSE(high->rb->useGravity());
    const float y = high->transform()->position().y;
    Seconds(1);
    const float fell = y - high->transform()->position().y;
    // Downforce instead of gravity: s = a t^2 / 2 with a = downforce, far below a free fall.
    EXPECT_NEAR(fell, 0.5f * glider->downforce, 0.15f);
}

TEST_F(FormsTest, TheAirplaneClimbsToItsCruisingHeightAndIgnoresResistance) {
    PlateformBehaviour* road = Platform(0, 400, 0, behaviour::Road, 2.5f);
    VehicleMainController* r = Racer();
    Frames(1);
    r->currplatform = road;
    SwitchNow(r, VehicleType::Airplane);
    r->GameStartStop(true);
    Seconds(4);
    auto* plane = static_cast<PlaneController*>(r->currcontroller);
    const float y = r->transform()->position().y;
    EXPECT_NEAR(y, plane->height, 0.1f);
    EXPECT_FLOAT_EQ(r->oppositeForce, 1.f);
    Seconds(1);
    EXPECT_NEAR(r->transform()->position().y, y, 0.1f);  // it stopped climbing
}

TEST_F(FormsTest, TheHoverBoardOnAFlyingStretchClimbsAndGlidesForward) {
    PlateformBehaviour* fly = Platform(0, 400, 0, behaviour::Fly);
    VehicleMainController* r = Racer();
    Frames(1);
    r->currplatform = fly;
    SwitchNow(r, VehicleType::HoverBoard);
    r->stopMotion = true;  // only the board's own motion
    const Vector3 before = r->transform()->position();
    Seconds(1);
    const Vector3 d = r->transform()->position() - before;
    EXPECT_NEAR(d.y, r->stat.climUpSpeed, 0.1f);
    EXPECT_NEAR(d.z, 3.f, 0.1f);
}

TEST_F(FormsTest, LeavingAFormHidesItLaterButTheStickmanStaysAsTheRider) {
    Platform(0, 100, 0, behaviour::Road);
    VehicleMainController* r = Racer();
    Frames(1);
    engine::GameObject* stickman = r->FindForm(VehicleType::Stickman)->gameObject();
    SwitchNow(r, VehicleType::Quad);  // a form with a rider
    Seconds(0.5);
    EXPECT_TRUE(stickman->activeSelf());
    engine::GameObject* quad = r->FindForm(VehicleType::Quad)->gameObject();
    r->FindForm(VehicleType::Quad)->Disable();
    Seconds(0.2);
    EXPECT_TRUE(quad->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(quad->activeSelf());
    SwitchNow(r, VehicleType::Car);  // no rider: the stickman goes
    EXPECT_FALSE(stickman->activeSelf());
}

}  // namespace
}  // namespace racetest
