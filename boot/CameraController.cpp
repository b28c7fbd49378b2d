/*
 * Places the race camera each frame by choosing one framing in LateUpdate: finish shot, start
 * blend, normal follow, vertical follow or the hand-back between the last two. Each framing starts
 * from the target's position, steps back along the view and adds offsets; the kick is then laid on
 * top. The framings share the speed blend, the z drift and the constant offset, while the shake
 * coroutine only writes a height offset that some of them add. Nothing moves until Awake has run,
 * a target is set and firstTouch is true. The vertical framing is entered by flags set from
 * outside, and the hand-back clears them when it is done.
 */
#include "boot/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;

namespace {

engine::StaticReset::Entry g_reset{"CameraController", [] {
                                       CameraController::inst = nullptr;
                                       CameraController::stopMovement = false;
                                       CameraController::isSetup = false;
                                       CameraController::NotStuntObstacle = false;
                                       CameraController::isFinal = false;
                                       CameraController::playSlowmotion = false;
                                   }};

Vector3 Forward(const Quaternion& q) {
    return q * Vector3::forward();
}

}  // namespace

void CameraController::Awake() {
    inst = this;
    isSetup = true;
    NotStuntObstacle = true;
    NotStuntObstacleInstance = true;
}

void CameraController::OnDestroy() {
    if (inst == this) inst = nullptr;
}

// Places the camera before the first LateUpdate that may move it. With the default firstTimeLerp
// of 0 this is the pure start framing: pitch 25, yaw -20, distance 28.
void CameraController::Start() {
    if (target) {
        const float t = Clamp01(firstTimeLerp);
        const Quaternion rot =
            Quaternion::Euler(Lerp(startHorizontalAngle, horizontalAnglesMinMax.x, t),
                              Lerp(startVerticleAngle, speedAnglesMinMax.x, t), 0.f);
        const float d = Lerp(startDistance, distanceChangeMinMax.x, t);
        transform()->SetRotation(rot);
        transform()->SetPosition(target->position() - Forward(rot) * d + constantOffset +
                                 Vector3::up() * yOffSet);
    }
    // The flag is static, so a freeze left by an earlier race would otherwise hold this camera
    // too.
    stopMovement = false;
}

void CameraController::SetDifferenceZ(float value) {
    diffZ = value;
    ClampDiffZ();
}

// x is the upper bound and y the lower. With the default bounds of 0 and 0, diffZ is pinned to 0
// and the z drift has no effect.
void CameraController::ClampDiffZ() {
    if (diffZ < zMinMax.y) diffZ = zMinMax.y;
    if (diffZ > zMinMax.x) diffZ = zMinMax.x;
}

void CameraController::LateUpdate() {
    if (stopMovement || !target) return;
    if (!isSetup || !firstTouch) return;
    const float dt = engine::Time::deltaTime();
    if (isFinal) {
        if (!followThroughFinish) return;
        FinishFollow(dt);
    } else if (isFirstTime) {
        // Held at 0 so the blend ends at distanceChangeMinMax.x, the same distance NormalFollow
        // uses for a speed value of 0.
        speedLerpValue = 0.f;
        firstTimeLerp = engine::Mathf::Clamp(firstTimeLerp + dt * 1.4f, 0.f, 1.f);
        const float t = firstTimeLerp;
        const float d = Lerp(startDistance, distanceChangeMinMax.x, t);
        const Vector3 o = Vector3::Lerp(posOffset, Vector3::zero(), t);
        // The rotation is only read here: the blend changes distance and offsets, and turning
        // toward the race yaw is left to NormalFollow.
        const Quaternion rot = transform()->rotation();
        transform()->SetPosition(target->position() - Forward(rot) * d + o +
                                 Vector3::up() * yOffSet + Vector3(0.f, 0.f, lookAhead * t));
        if (firstTimeLerp >= 1.f) isFirstTime = false;
    } else if (!canYSmooth) {
        NormalFollow(dt);
    } else if (!isConvertingToNormalFollow) {
        VerticalFollow(dt);
    } else {
        HandBack(dt);
    }
    // Runs after the framing has written its position. The start blend and the follow framings
    // rebuild x and z from the target each frame, so the push does not pile up there. The early
    // returns above also hold the kick's age still.
    if (kickAge_ >= 0.f) {
        kickAge_ += dt;
        if (kickAge_ >= kickSeconds_) kickAge_ = -1.f;
        const Vector3 p = transform()->position();
        transform()->SetPosition(p + Forward(transform()->rotation()) * kickOffset());
    }
}

void CameraController::Kick(float distance, float seconds) {
    kickDistance_ = distance;
    // The floor keeps the division in kickOffset away from zero.
    kickSeconds_ = std::max(seconds, 0.01f);
    kickAge_ = 0.f;
}

float CameraController::kickOffset() const {
    if (kickAge_ < 0.f) return 0.f;
    // Out fast, back slower: the first third pushes, the rest returns.
    const float u = Clamp01(kickAge_ / kickSeconds_);
    // shape rises from 0 to 1 at u = 0.33 and falls back to 0 at u = 1; the return line smooths
    // both ends. For a kick of 1 unit over 0.22 s, an age of 0.0363 s gives u = 0.165, shape 0.5
    // and a push of 0.5.
    const float shape = u < 0.33f ? u / 0.33f : 1.f - (u - 0.33f) / 0.67f;
    return kickDistance_ * shape * shape * (3.f - 2.f * shape);
}

void CameraController::FinishFollow(float dt) {
    const Vector3 aim = target->position() + Vector3::up() * 1.2f;
    // The offset is captured once, on the first finish frame. Later frames derive from it and the
    // age alone, so the swing starts where the camera stood and errors do not build up.
    if (!finishStarted_) {
        finishStarted_ = true;
        finishAge_ = 0.f;
        finishOffset_ = transform()->position() - aim;
    }
    finishAge_ += dt;
    // Over about two seconds: swing 55 degrees round to the racer's side and close in a fifth.
    const float u = Clamp01(finishAge_ / 2.2f);
    // Halfway, at 1.1 s, u and ease are both 0.5: the camera has swung 27.5 degrees and stands at
    // 0.9 of its captured distance.
    const float ease = u * u * (3.f - 2.f * u);
    const Vector3 offset =
        Quaternion::AngleAxis(-55.f * ease, Vector3::up()) * (finishOffset_ * (1.f - 0.2f * ease));
    transform()->SetPosition(aim + offset);
    transform()->SetRotation(Quaternion::LookRotation(-offset));
}

void CameraController::NormalFollow(float dt) {
    const Vector3 e = transform()->eulerAngles();
    const float y = e.y;
    // newRotation is stored minus 360, so 360 is added back before comparing it with the current
    // yaw. With newRotation -20, yaw 350 and angleLerpT 0.5, the goal is 340 and the result 345.
    // The fraction applies to what remains of the turn and grows each frame; this class never sets
    // it back to 0, so a new eased turn needs that from outside.
    const float yaw = y + (newRotation + 360.f - y) * Clamp01(angleLerpT);
    const Quaternion rot = Quaternion::Euler(e.x, yaw, e.z);
    transform()->SetRotation(rot);
    angleLerpT += yRotationSpeed * dt;

    lerpOfsetT += dt * changeFactor;
    constantOffset = Vector3::Lerp(constantOffset, newLerpOfset, lerpOfsetT);

    const float d = Lerp(distanceChangeMinMax.x, distanceChangeMinMax.y, speedLerpValue);
    // Close to full speed value the camera drifts to the lower z bound, otherwise to the upper
    // one. At the default rate of 6 and 60 frames per second it covers a tenth of the remaining
    // gap per frame.
    const float zTarget = speedLerpValue > 0.95f ? zMinMax.y : zMinMax.x;
    diffZ += (zTarget - diffZ) * Clamp01(dt * constantChangeSpeed);
    ClampDiffZ();
    transform()->SetPosition(target->position() - Forward(rot) * d + constantOffset +
                             Vector3(0.f, 0.f, diffZ + lookAhead) + Vector3::up() * yOffSet);
}

void CameraController::VerticalFollow(float dt) {
    diffTimeLerp += dt;
    speedLerpValue = std::max(speedLerpValue - dt, 0.f);
    const float s = speedLerpValue;
    const Quaternion goal =
        Quaternion::Euler(Lerp(horizontalAnglesMinMax.x, horizontalAnglesMinMax.y, s),
                          Lerp(speedAnglesMinMax.x, speedAnglesMinMax.y, s), 0.f);
    const Quaternion rot = Quaternion::Slerp(transform()->rotation(), goal, rotationSpeed * dt);
    transform()->SetRotation(rot);
    const float d = Lerp(distanceChangeMinMax.x, distanceChangeMinMax.y, s);
    diffZ += (zMinMax.x - diffZ) * Clamp01(dt * constantChangeSpeed);
    ClampDiffZ();
    const Vector3 f = Forward(rot);
    const Vector3 tp = target->position();
    // Height runs from initialPos to distanceY by elapsed time and ignores the target's own
    // height. With time 2 and 0.5 s elapsed it is a quarter of the way; a time of 0 or less goes
    // straight to distanceY and avoids the division.
    const float py = time > 0.f ? Lerp(initialPos, distanceY, diffTimeLerp / time) : distanceY;
    transform()->SetPosition(
        Vector3(constantOffset.x + tp.x - f.x * d, py, constantOffset.z + tp.z - f.z * d + diffZ));
}

void CameraController::HandBack(float dt) {
    // The hand-back lasts one second, during which the camera's height is pulled from where it is
    // toward the height that follows the target again.
    ladderTimeLerp = engine::Mathf::Clamp(ladderTimeLerp + dt, 0.f, 1.f);
    const float s = speedLerpValue;
    const Quaternion goal =
        Quaternion::Euler(Lerp(horizontalAnglesMinMax.x, horizontalAnglesMinMax.y, s),
                          Lerp(speedAnglesMinMax.x, speedAnglesMinMax.y, s), 0.f);
    const Quaternion rot = Quaternion::Slerp(transform()->rotation(), goal, rotationSpeed * dt);
    transform()->SetRotation(rot);
    const float d = Lerp(distanceChangeMinMax.x, distanceChangeMinMax.y, s);
    const Vector3 f = Forward(rot);
    const Vector3 tp = target->position();
    const Vector3 cur = transform()->position();
    const float goalY = constantOffset.y + tp.y - f.y * d;
    transform()->SetPosition(Vector3(constantOffset.x + tp.x - f.x * d + 0.f,
                                     Lerp(cur.y, goalY, ladderTimeLerp) + yOffSet,
                                     constantOffset.z + tp.z - f.z * d));
    // Clearing both flags returns LateUpdate to NormalFollow, and the zeroed timer readies the
    // next hand-back. This framing adds no diffZ, so the drift restarts from 0 as well.
    if (ladderTimeLerp >= 1.f) {
        isConvertingToNormalFollow = false;
        canYSmooth = false;
        ladderTimeLerp = 0.f;
        diffZ = 0.f;
    }
}

void CameraController::PlayShake(float delay) {
    if (shake_) StopCoroutine(shake_);
    // A stopped coroutine leaves its last offset behind, so it is cleared before the new delay
    // begins.
    yOffSet = 0.f;
    shake_ = StartCoroutine(Shake(delay));
}

engine::Coroutine CameraController::Shake(float delay) {
    const float I = shakeIntensity;
    co_await engine::WaitForSeconds(delay);
    co_await engine::NextFrame();
    // The shake advances per frame, not per second, in three legs: up from 0 to 0.99 of the
    // intensity, down through zero, then back up from the full negative intensity.
    for (int k = 0; k < 4; ++k) {
        yOffSet = I * (0.33f * static_cast<float>(k));
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();
    for (int k = 0;; ++k) {
        const float i = 0.16f * static_cast<float>(k);
        // With steps of 0.16 the last one used is k = 6 (0.96), giving -0.92 of the intensity; k =
        // 7 would be 1.12 and ends the leg.
        if (i > 1.f) break;
        yOffSet = I - 2.f * I * i;
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();
    for (int k = 0; k < 4; ++k) {
        yOffSet = I * (0.33f * static_cast<float>(k)) - I;
        co_await engine::NextFrame();
    }
}
