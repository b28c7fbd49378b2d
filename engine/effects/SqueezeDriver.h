#pragma once
// Squash and stretch about the object's own position (its base): the height scales by
// `amount` times a spring's factor and the width by the inverse square root, so the volume
// stays. Pop() kicks the spring (a form appearing: squashed, then springing up past its size and
// settling); a landing kicks it by itself: when the object had been falling faster than
// `landingSpeed` and stops, it squashes in proportion to the speed.
#include "engine/effects/ShaderParamDriver.h"

namespace engine {

class SqueezeDriver : public ShaderParamDriver {
public:
    float amount = 1.f;           // authored base factor (1 = the object's own shape)
    float stiffness = 180.f;      // spring, per second squared
    float damping = 11.f;         // per second
    float popSquash = 0.4f;       // how far Pop squashes (0..0.9 of the height)
    float landingSpeed = 4.f;     // world units per second of falling that count as a landing
    float landingSquash = 0.04f;  // squash per world unit per second of the landing's speed
    float maxSquash = 0.45f;

    // Starts a squash of `squash` (0..0.9; below 0 uses popSquash) that springs back with an
    // overshoot into a stretch.
    void Pop(float squash = -1.f);
    // The height factor written last frame (amount times the spring's).
    float factor() const { return factor_; }
    Vector3 pivot() const { return pivot_; }

protected:
    void Advance(float dt) override;
    void Write(MeshRenderer& renderer) override;
    void Slots(std::vector<ShaderParam>& out) const override;

private:
    float offset_ = 0.f, velocity_ = 0.f;  // the spring: factor - 1 and its rate
    float factor_ = 1.f;
    Vector3 pivot_{};
    float lastY_ = 0.f, fallSpeed_ = 0.f;
    bool hasLast_ = false;
};

}  // namespace engine
