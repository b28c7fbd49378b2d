/*
 * Turns vertical motion and Pop calls into one height factor through a damped spring around zero
 * offset. Advance detects landings, steps the spring and stores pivot and factor, which Write then
 * hands to each renderer.
 */
#include "engine/effects/SqueezeDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void SqueezeDriver::Pop(float squash) {
    const float s = squash < 0.f ? popSquash : squash;
    offset_ = -std::clamp(s, 0.f, 0.9f);
    velocity_ = 0.f;
}

void SqueezeDriver::Advance(float dt) {
    pivot_ = transform()->position();
    if (dt > 0.f) {
        if (hasLast_) {
            // The test uses the previous frame's fallSpeed_, so that is replaced only afterwards.
            // With landingSpeed 4, falling at 10 and then slower than 1 squashes by 0.4.
            const float vy = (pivot_.y - lastY_) / dt;
            // Falling fast, then (nearly) still: the ground caught it.
            if (fallSpeed_ > landingSpeed && vy > -0.25f * landingSpeed)
                Pop(std::min(maxSquash, landingSquash * fallSpeed_));
            fallSpeed_ = -vy;
        }
        lastY_ = pivot_.y;
        hasLast_ = true;
        // Semi-implicit Euler in small steps: stable for any frame time.
        const int steps = std::clamp(static_cast<int>(std::ceil(dt / 0.005f)), 1, 40);
        // A dt of 0.016 gives four steps of 0.004.
        const float h = dt / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i) {
            velocity_ += (-stiffness * offset_ - damping * velocity_) * h;
            offset_ += velocity_ * h;
        }
        // Snaps a nearly settled spring to exact rest.
        if (std::fabs(offset_) < 1e-4f && std::fabs(velocity_) < 1e-3f) offset_ = velocity_ = 0.f;
    }
    factor_ = std::max(0.05f, amount * (1.f + offset_));
}

void SqueezeDriver::Write(MeshRenderer& r) {
    r.material.params.Set(ShaderParam::Squeeze, {pivot_, factor_});
}

void SqueezeDriver::Slots(std::vector<ShaderParam>& out) const {
    out = {ShaderParam::Squeeze};
}

}  // namespace engine
