#pragma once
// What a payment looks like on a cash stall, drawn only: each step that takes cash tosses coins
// over the pad and squashes its face; when the last step builds the building, a puff of dust
// rises where it appears (the building's own entrance adds the confetti). A stall that was
// already paid for when the scene starts stays quiet. Reads the stall; changes nothing in it.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine
class UnlockStall;

class StallFeedback : public engine::MonoBehaviour {
public:
    engine::Ref<UnlockStall> stall;
    engine::Ref<engine::ParticleSystem> coins;  // a few per payment step
    engine::Ref<engine::ParticleSystem> puff;   // once, when the building appears
    engine::Ref<engine::Transform> face;        // the pad's top, squashed per step
    float squashSeconds = 0.18f;

    void Start() override;
    void LateUpdate() override;

private:
    int lastRemaining_ = 0;
    bool paidHere_ = false;  // a payment was seen on this visit
    bool built_ = false;
    float pulse_ = 0.f;
    engine::Vector3 faceScale_{1, 1, 1};
};
