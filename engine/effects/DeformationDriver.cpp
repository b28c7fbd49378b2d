/*
 * Keeps one phase per driver, so its renderers share the same wave timing.
 */
#include "engine/effects/DeformationDriver.h"

#include <cmath>

#include "engine/render/MeshRenderer.h"

namespace engine {

void DeformationDriver::Advance(float dt) {
    // Wraps after 64 whole turns, where the sine repeats, so no jump shows.
    phase_ = std::fmod(phase_ + speed * dt, 2.f * Mathf::PI * 64.f);
}

void DeformationDriver::Write(MeshRenderer& r) {
    r.material.params.Set(ShaderParam::Deform, {amplitude, frequency, phase_, 0.f});
}

void DeformationDriver::Slots(std::vector<ShaderParam>& out) const {
    out = {ShaderParam::Deform};
}

}  // namespace engine
