#include "engine/effects/LiquidWobbleDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void LiquidWobbleDriver::Advance(float dt) {
    // Kept within one turn so the phase stays exact over a long session.
    phase_ = std::fmod(phase_ + speed * dt, 2.f * Mathf::PI * 64.f);
    const Vector3 p = transform()->position();
    if (hasLast_ && dt > 0.f) {
        const float moved = (p - lastPosition_).magnitude() / dt;
        extra_ = std::max(extra_, wobble * moved);
    }
    extra_ *= std::exp(-std::max(0.f, wobbleDamping) * dt);
    lastPosition_ = p;
    hasLast_ = true;
    currentAmplitude_ = std::max(0.f, amplitude) + extra_;
}

void LiquidWobbleDriver::Write(MeshRenderer& r) {
    const Vector3 s = r.transform()->lossyScale();
    if (r.mesh == Mesh::Primitive(PrimitiveType::Cube) && cellSize > 0.f) {
        const float cell = std::max(cellSize, 0.05f);
        const int across = static_cast<int>(std::ceil(std::fabs(s.x) / cell));
        // A sea wider than that keeps even cells only about the middle, where the camera looks
        // closely: cells stretched by a grid's cap would stripe the waves.
        constexpr int kEvenAcross = 64;
        r.mesh = across <= kEvenAcross
                     ? Mesh::GridCube(across, static_cast<int>(std::ceil(std::fabs(s.z) / cell)))
                     : Mesh::GradedGridCube(s.x, s.z, cell, kEvenAcross * cell * 0.4f);
    }
    const float k = 2.f * Mathf::PI / std::max(wavelength, 0.01f);
    r.material.params.Set(ShaderParam::Liquid,
                          {currentAmplitude_, k, phase_, Mathf::Clamp01(choppiness)});
    // The band is authored in world units; the shader measures it in the mesh's own.
    auto band = [&](float scale) {
        return foamWidth > 0.f && scale != 0.f ? std::min(0.5f, foamWidth / std::fabs(scale)) : 0.f;
    };
    r.material.params.Set(ShaderParam::Foam, {band(s.x), Mathf::Clamp01(foam), band(s.z), 0.f});
}

void LiquidWobbleDriver::Slots(std::vector<ShaderParam>& out) const {
    out = {ShaderParam::Liquid, ShaderParam::Foam};
}

}  // namespace engine
