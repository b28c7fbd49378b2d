/*
 * Drives the walker from the joystick once per frame: stick to displacement, displacement to
 * heading, then a move of the body. The current speeds live in public fields that ActiveSkeets
 * scales and ApplyNormal reloads from `normal`. NotFinish gates the input path; MoveToEndPt clears
 * it and hands the position to a tween.
 */
#include "meta/Meta_PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerInput.h"

namespace {
constexpr float kRadToDeg = 57.29578f;
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void Meta_PlayerController::Awake() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (!animator) animator = GetComponentInChildren<engine::Animator>(true);
}

void Meta_PlayerController::Start() {
    ApplyNormal();
    ShowBoostLook(false);
    NotFinish = true;
}

void Meta_PlayerController::Update() {
    if (!NotFinish) return;
    const float dt = engine::Time::deltaTime();
    const float h = joystick ? joystick->Horizontal() : 0.f;
    const float v = joystick ? joystick->Vertical() : 0.f;
    // With the default speed of -5, a full right stick and a 0.02 s frame give x = 1 * -5 * 0.02 =
    // -0.1, so the sign turns stick directions round in world space.
    movePos = {h * moveSpeed * dt, 0.f, v * moveSpeed * dt};
    if (h != 0.f || v != 0.f) {
        // A zero displacement, as on a frame of zero length, has no direction to look along.
        if (movePos.sqrMagnitude() > 0.f) {
            const engine::Quaternion want = engine::Quaternion::LookRotation(movePos);
            // The turn limit is converted from radians to degrees: at a rotateSpeed of 2, a 0.02 s
            // frame allows about 2.3 degrees.
            transform()->SetRotation(engine::Quaternion::RotateTowards(
                transform()->rotation(), want, rotateSpeed * dt * kRadToDeg));
        }
        if (animator) animator->SetFloat(kForward, WalkAnim);
    }
    // The release frame adds no movement even if the stick still reads a value. It also ends the
    // walk animation, which a stick back at zero does not do by itself.
    if (engine::PointerInput::GetMouseButtonUp(0)) {
        if (animator) animator->SetFloat(kForward, 0.f);
        movePos = engine::Vector3::zero();
    }
    if (rb)
        rb->MovePosition(rb->position() + movePos);
    else
        transform()->SetPosition(transform()->position() + movePos);
}

void Meta_PlayerController::StopAnim(bool Stop) {
    if (animator) animator->SetFloat(kForward, Stop ? 0.f : WalkAnim);
}

void Meta_PlayerController::MoveToEndPt(const engine::Vector3& Endpt) {
    // Cleared before the tween starts so that Update no longer moves the walker against it. At
    // half a second per unit, 6 units take 3 s.
    NotFinish = false;
    if (animator) animator->SetFloat(kForward, WalkAnim);
    const float seconds = engine::Vector3::Distance(transform()->position(), Endpt) * 0.5f;
    engine::Tweens::Move(transform(), Endpt, seconds);
}

void Meta_PlayerController::ActiveSkeets() {
    // The factors apply to the current values, so the normal ones must be in place first.
    moveSpeed *= boost.moveSpeedFactor;
    rotateSpeed *= boost.rotateSpeedFactor;
    CoinsGivingSpeed *= boost.coinsGivingSpeedFactor;
    WalkAnim = boost.WalkAnim;
    if (engine::CapsuleCollider* c = Capsule()) c->SetHeight(boost.capsuleHeight);
    ShowBoostLook(true);
}

void Meta_PlayerController::DeActiveSkeets() {
    ApplyNormal();
    ShowBoostLook(false);
}

void Meta_PlayerController::ActiveEffect() {
    Show(Effect, true);
}
void Meta_PlayerController::DeActiveEffect() {
    Show(Effect, false);
}

void Meta_PlayerController::ApplyNormal() {
    moveSpeed = normal.moveSpeed;
    rotateSpeed = normal.rotateSpeed;
    CoinsGivingSpeed = normal.CoinsGivingSpeed;
    WalkAnim = normal.WalkAnim;
    if (engine::CapsuleCollider* c = Capsule()) c->SetHeight(normal.capsuleHeight);
}

void Meta_PlayerController::ShowBoostLook(bool on) {
    Show(LeftSkeets, on);
    Show(RightSkeets, on);
    Show(WindEffect, on);
}

engine::CapsuleCollider* Meta_PlayerController::Capsule() const {
    return GetComponent<engine::CapsuleCollider>();
}
