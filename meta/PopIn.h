#pragma once
// A building's entrance: each time its object is shown it grows from nothing to its authored
// scale with a little overshoot, and its burst (confetti, sparkles) plays. The growth is the
// component's own motion, not a tween, so a boost that stops every tween cannot leave a
// building half grown.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
}

class PopIn : public engine::MonoBehaviour {
public:
    float seconds = 0.45f;
    engine::Ref<engine::ParticleSystem> burst;  // optional

    bool growing() const { return t_ < 1.f; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Vector3 full_{1, 1, 1};
    float t_ = 1.f;
};
