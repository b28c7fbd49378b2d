/*
 * Poses the walker from the ground it covers between frames. Start records the starting position
 * and the body's rest offset; LateUpdate then derives a pace weight, walk_, and a cycle angle,
 * phase_, and sets each limb from those two.
 */
#include "meta/WalkerPose.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kPi = 3.14159265f;

void Swing(const engine::Ref<engine::Transform>& t, float degrees) {
    if (t) t->SetLocalRotation(Quaternion::AngleAxis(degrees, Vector3::right()));
}
}  // namespace

void WalkerPose::Start() {
    last_ = transform()->position();
    if (body) bodyRest_ = body->localPosition();
}

void WalkerPose::LateUpdate() {
    const Vector3 at = transform()->position();
    const Vector3 moved{at.x - last_.x, 0.f, at.z - last_.z};
    last_ = at;
    const float dt = engine::Time::deltaTime();
    const float distance = moved.magnitude();
    const float speed = dt > 0.f ? distance / dt : 0.f;
    // Eased toward the pace, so a stop or a start is a step, not a snap.
    const float want = std::clamp(speed / fullSpeed, 0.f, 1.f);
    // The factor is capped at 1, so a frame longer than 0.1 s lands on the target instead of
    // overshooting it.
    walk_ += (want - walk_) * std::min(1.f, dt * 10.f);
    const bool riding = skates && skates->activeSelf();
    // Distance drives the cycle, not time: with stride 1.1, covering 1.1 units adds pi, one swing
    // of the legs. The angle holds while riding.
    if (!riding) phase_ = std::fmod(phase_ + distance / stride * kPi, 2.f * kPi);
    const float wave = std::sin(phase_);
    const float legs = riding ? 0.f : swing * walk_ * wave;
    Swing(hipL, legs);
    Swing(hipR, -legs);
    // Arms against their legs, a little forward at rest on the board (balancing).
    const float arms = riding ? -35.f * walk_ : -swing * 0.9f * walk_ * wave;
    Swing(shoulderL, arms);
    Swing(shoulderR, riding ? arms : -arms);
    if (body) {
        // The lift is highest as the legs pass each other and zero at full swing, giving two bobs
        // per cycle.
        const float lift = riding ? 0.f : bob * walk_ * std::fabs(std::cos(phase_));
        body->SetLocalPosition(bodyRest_ + Vector3{0.f, lift, 0.f});
        body->SetLocalRotation(
            Quaternion::AngleAxis((riding ? 12.f : 4.f) * walk_, Vector3::right()));
    }
}
