/*
 * Watches a stall by comparing its remaining price with the value of the previous frame: a drop
 * starts the coins and the squash, and the building turning active can play the puff. Running in
 * LateUpdate lets it see what the frame's Update calls changed.
 */
#include "meta/StallFeedback.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "meta/UnlockStall.h"

void StallFeedback::Start() {
    if (stall) {
        lastRemaining_ = stall->RemainigPriceToUnlock;
        built_ = stall->IsUnlocked();
    }
    if (face) faceScale_ = face->localScale();
}

void StallFeedback::LateUpdate() {
    if (!stall) return;
    // Several physics steps may fall in one frame: one toss of coins a frame is enough.
    if (stall->RemainigPriceToUnlock < lastRemaining_) {
        paidHere_ = true;
        pulse_ = 1.f;
        if (coins) coins->Emit(3);
    }
    lastRemaining_ = stall->RemainigPriceToUnlock;
    if (!built_ && stall->ObjToUnlcok && stall->ObjToUnlcok->activeInHierarchy()) {
        built_ = true;
        // A building that appears with no payment seen here is marked as built without a puff.
        if (paidHere_ && puff) puff->Play();
    }
    if (pulse_ > 0.f) {
        const float dt = engine::Time::deltaTime();
        // With squashSeconds at 0.18, a 0.09 s frame takes the pulse from 1 to 0.5: the face is
        // then 1.06 times as wide and 0.75 times as high, and at 0 it is back at its own scale.
        pulse_ = squashSeconds > 0.f ? std::max(0.f, pulse_ - dt / squashSeconds) : 0.f;
        if (face)
            face->SetLocalScale({faceScale_.x * (1.f + 0.12f * pulse_),
                                 faceScale_.y * (1.f - 0.5f * pulse_),
                                 faceScale_.z * (1.f + 0.12f * pulse_)});
    }
}
