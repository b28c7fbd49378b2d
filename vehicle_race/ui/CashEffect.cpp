/*
 * Settles the jump's destination when the element is enabled, then, on a delayed call, moves it
 * there with one local jump tween and deactivates it at the end if asked.
 */
#include "vehicle_race/ui/CashEffect.h"

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void CashEffect::OnEnable() {
    if (!obj) {
        jump = jumpPos;
    } else if (!vector3Zeo) {
        jump = obj->localPosition();
    } else {
        jumpPos = engine::Vector3::zero();
    }
}

void CashEffect::setDelay(float delay) {
    Invoke("StartMoving", delay, [this] { StartMoving(); });
}

void CashEffect::StartMoving() {
    engine::Tweens::LocalJump(transform(), jump, kJumpPower, 1, kJumpDuration).OnComplete([this] {
        if (Disable) gameObject()->SetActive(false);
    });
}
