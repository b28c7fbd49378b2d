/*
 * Runs a coin's flight from Update: Move resets the state, Update waits out the delay, fixes the
 * end point and interpolates, and AnimationCompleted pools the coin and pays.
 */
#include "meta/MoveCoins.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "meta/CoinsGenerator.h"
#include "meta/UIUpdate.h"

void MoveCoins::Move(const engine::Vector3& pos) {
    transform()->SetPosition(pos);
    from_ = pos;
    elapsed_ = 0.f;
    started_ = false;
    flying_ = true;
}

void MoveCoins::Update() {
    if (!flying_) return;
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ < Delay) return;
    if (!started_) {
        started_ = true;
        to_ = target ? target->position() : from_;
    }
    const float t = speed > 0.f ? std::min(1.f, (elapsed_ - Delay) / speed) : 1.f;
    // The last step uses exactly 1, so the coin lands on the end point whatever the curve returns
    // there.
    const float f = t >= 1.f ? 1.f : (behavior ? behavior(t) : t);
    transform()->SetPosition(engine::Vector3::LerpUnclamped(from_, to_, f));
    if (t >= 1.f) AnimationCompleted();
}

void MoveCoins::OnDisable() {
    if (flying_) AnimationCompleted(false);
}

void MoveCoins::AnimationCompleted(bool hide) {
    // Cleared first: ReturnToPool may switch the object off, and OnDisable would otherwise
    // complete the same flight again and pay twice.
    flying_ = false;
    if (generator) generator->ReturnToPool(this, hide);
    UIUpdate::AddCoins(kCoinValue);
}
