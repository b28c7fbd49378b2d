#pragma once
// One coin of a fountain: after `Delay` seconds it flies from where it was launched to the
// target's position (taken when the flight starts) in `speed` seconds, eased by `behavior`,
// then goes back to its generator's pool and pays 20 cash. The flight is the coin's own
// motion, not a tween, so stopping every tween (a boost start) cannot strand a coin; a coin
// switched off in flight (the scene unloading) is paid and pooled at once.
#include "engine/anim/Ease.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}
class CoinsGenerator;

class MoveCoins : public engine::MonoBehaviour {
public:
    float speed = 1.f;  // flight seconds
    engine::Ref<engine::Transform> target;
    float Delay = 0.f;
    engine::EaseCurve behavior;  // null: linear
    engine::Ref<CoinsGenerator> generator;

    void Move(const engine::Vector3& pos);
    bool flying() const { return flying_; }

    void Update() override;
    void OnDisable() override;

    static constexpr int kCoinValue = 20;

private:
    void AnimationCompleted(bool hide = true);
    bool flying_ = false;
    float elapsed_ = 0.f;
    bool started_ = false;
    engine::Vector3 from_{}, to_{};
};
