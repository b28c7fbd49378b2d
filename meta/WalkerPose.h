#pragma once
// The walker's walk cycle, drawn only: legs swing from the hips and arms from the shoulders
// (each arm against its leg) with the ground the walker covers, and the body bobs with each
// step; at rest the limbs settle back. On the hover board (skates shown) the legs stand still
// and the figure leans into the ride. Reads the walker's position; moves nothing but its own
// limbs.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class WalkerPose : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Transform> hipL, hipR, shoulderL, shoulderR;
    engine::Ref<engine::Transform> body;     // bobs; holds the torso and head
    engine::Ref<engine::GameObject> skates;  // shown while boosted
    float stride = 1.1f;                     // world units per half cycle
    float swing = 38.f;                      // degrees, legs at a full walk
    float fullSpeed = 4.f;                   // units per second for the full swing
    float bob = 0.09f;                       // world units at a full walk

    // The amount of swing, 0..1, as of the last frame.
    float walking() const { return walk_; }

    void Start() override;
    void LateUpdate() override;

private:
    engine::Vector3 last_{};
    engine::Vector3 bodyRest_{};
    float phase_ = 0.f;
    float walk_ = 0.f;
};
