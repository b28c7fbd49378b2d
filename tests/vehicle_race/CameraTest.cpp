// The race camera: start framing, start blend, follow, freeze and the shake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "boot/CameraController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Vector3;

class CameraTest : public testing::Test {
protected:
    CameraTest() {
        target = engine::GameObject::Create("Target");
        engine::AwakeBatch batch;
        cam = engine::GameObject::Create("Camera")->AddComponent<CameraController>();
        cam->target = target->transform();
        cam->distanceChangeMinMax = {12.f, 16.f};
        cam->zMinMax = {2.f, -3.f};
        cam->newRotation = -20.f;
        cam->yRotationSpeed = 1.f;
        cam->changeFactor = 1.f;
    }
    Vector3 Pos() const { return cam->transform()->position(); }
    testsupport::TestEngine te;
    engine::GameObject* target = nullptr;
    CameraController* cam = nullptr;
};

TEST_F(CameraTest, BeforeTheFirstTouchItHoldsTheStartFramingWhileTheTargetMoves) {
    te.Frames(1);
    const Vector3 start = Pos();
    EXPECT_NEAR(Vector3::Distance(start, target->transform()->position()), cam->startDistance,
                1e-3f);
    target->transform()->SetPosition({0, 0, 30});
    te.Frames(30);
    EXPECT_EQ(Pos(), start);
}

TEST_F(CameraTest, TheStartBlendTakesAboutSevenTenthsOfASecondThenItFollows) {
    cam->firstTouch = true;
    te.Frames(1);
    te.Seconds(0.6);
    EXPECT_TRUE(cam->isFirstTime);
    te.Seconds(0.15);
    EXPECT_FALSE(cam->isFirstTime);
    EXPECT_FLOAT_EQ(cam->firstTimeLerp, 1.f);
    target->transform()->SetPosition({0, 0, 50});
    te.Seconds(2);
    const Vector3 d = target->transform()->position() - Pos();
    // Follow distance at speed blend 0, plus the depth offset heading for the upper bound.
    EXPECT_NEAR((d + Vector3(0, 0, cam->diffZ)).magnitude(), 12.f, 0.3f);
    EXPECT_NEAR(cam->diffZ, 2.f, 0.05f);
    EXPECT_NEAR(cam->transform()->eulerAngles().y, 340.f, 0.5f);  // turned to newRotation
}

TEST_F(CameraTest, AtFullSpeedBlendItUsesTheFarDistanceAndTheLowerDepthBound) {
    cam->firstTouch = true;
    cam->isFirstTime = false;
    cam->speedLerpValue = 1.f;
    te.Seconds(3);
    EXPECT_NEAR(cam->diffZ, -3.f, 0.01f);
    const Vector3 d = target->transform()->position() - Pos() + Vector3(0, 0, cam->diffZ);
    EXPECT_NEAR(d.magnitude(), 16.f, 0.3f);
}

TEST_F(CameraTest, AtTheFinishItFreezesWhateverTheTargetDoes) {
    cam->firstTouch = true;
    te.Seconds(1);
    CameraController::isFinal = true;
    const Vector3 frozen = Pos();
    target->transform()->SetPosition({5, 3, 80});
    te.Seconds(1);
    EXPECT_EQ(Pos(), frozen);
}

// With the follow-through (a drawn race), the finish keeps the racer in the picture while it
// drives on: the camera turns to look at it, keeps about its distance and swings to its side.
TEST_F(CameraTest, AFollowThroughFinishKeepsTheRacerInViewAsItDrivesOn) {
    cam->firstTouch = true;
    cam->followThroughFinish = true;
    te.Seconds(1.5);
    CameraController::isFinal = true;
    te.Frames(1);
    const float before =
        Vector3::Distance(Pos(), target->transform()->position() + Vector3(0, 1.2f, 0));
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        target->transform()->SetPosition({0, 0, 6.f * static_cast<float>(step)});
        te.Seconds(0.5);
        const Vector3 aim = target->transform()->position() + Vector3(0, 1.2f, 0);
        const Vector3 view = cam->transform()->rotation() * Vector3::forward();
        EXPECT_GT(Vector3::Dot(view, (aim - Pos()).normalized()), 0.999f) << "looks at the racer";
        const float d = Vector3::Distance(Pos(), aim);
        EXPECT_GT(d, before * 0.7f);
        EXPECT_LT(d, before * 1.1f);
    }
    // Swung round: the camera is off to the racer's side, no longer straight behind it.
    const Vector3 off = Pos() - target->transform()->position();
    EXPECT_GT(std::fabs(off.x), 0.5f * std::fabs(off.z));
}

// A kick pushes the picture along the view and hands back to the framing exactly.
TEST_F(CameraTest, AKickPushesAlongTheViewAndReturnsToTheFraming) {
    cam->firstTouch = true;
    cam->isFirstTime = false;
    te.Seconds(2);
    const Vector3 framed = Pos();
    cam->Kick(1.5f, 0.3f);
    float peak = 0.f;
    for (int i = 0; i < 12; ++i) {
        te.Frames(1);
        const Vector3 view = cam->transform()->rotation() * Vector3::forward();
        peak = std::max(peak, Vector3::Dot(Pos() - framed, view));
    }
    EXPECT_GT(peak, 1.f) << "toward the racer";
    EXPECT_LE(peak, 1.5f + 1e-3f);
    te.Seconds(0.3);
    EXPECT_EQ(cam->kickOffset(), 0.f);
    EXPECT_NEAR(Vector3::Distance(Pos(), framed), 0.f, 1e-3f);
}

TEST_F(CameraTest, DifferenceZIsClampedToItsBounds) {
    struct Case {
        float in, out;
    } cases[] = {{5.f, 2.f}, {-7.f, -3.f}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        cam->SetDifferenceZ(c.in);
        EXPECT_FLOAT_EQ(cam->DifferenceZ(), c.out);
    }
}

TEST_F(CameraTest, AShakeRisesFallsAndReturnsAndARequestDuringItRestartsFromZero) {
    cam->shakeIntensity = 2.f;
    te.Frames(1);
    cam->PlayShake(0.f);
    std::vector<float> trace;
    for (int i = 0; i < 24; ++i) {
        te.Frames(1);
        trace.push_back(cam->yOffSet);
    }
    const float top = *std::max_element(trace.begin(), trace.end());
    const float bottom = *std::min_element(trace.begin(), trace.end());
    EXPECT_NEAR(top, 2.f, 1e-4f);      // the fall starts at the intensity
    EXPECT_NEAR(bottom, -2.f, 1e-4f);  // the return starts at minus the intensity
    EXPECT_NE(std::find_if(trace.begin(), trace.end(),
                           [](float v) { return std::fabs(v - (2.f - 4.f * 0.96f)) < 1e-4f; }),
              trace.end());                    // the fall ends at -0.92 x intensity
    EXPECT_NEAR(trace.back(), -0.02f, 1e-4f);  // ends at -0.01 x intensity

    cam->PlayShake(0.f);
    te.Frames(3);
    cam->PlayShake(0.f);
    EXPECT_EQ(cam->yOffSet, 0.f);
    std::vector<float> again;
    for (int i = 0; i < 5; ++i) {
        te.Frames(1);
        again.push_back(cam->yOffSet);
    }
    // The rise begins again from 0: 0, 0.66, 1.32...
    EXPECT_TRUE(std::is_sorted(again.begin(), again.end()));
    EXPECT_NE(std::find_if(again.begin(), again.end(),
                           [](float v) { return std::fabs(v - 0.66f) < 1e-4f; }),
              again.end());
}

}  // namespace
