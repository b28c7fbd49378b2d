#pragma once
// A travelling bulge over its renderers: each vertex moves along its normal by
// amplitude * sin(frequency * (x + y + z) + phase), the phase running at `speed`; a jelly
// wobble on a bouncy prop, a pulsing pickup.
#include "engine/effects/ShaderParamDriver.h"

namespace engine {

class DeformationDriver : public ShaderParamDriver {
public:
    float amplitude = 0.08f;  // world units
    float frequency = 2.f;    // radians per world unit
    float speed = 6.f;        // radians per second

    float phase() const { return phase_; }

protected:
    void Advance(float dt) override;
    void Write(MeshRenderer& renderer) override;
    void Slots(std::vector<ShaderParam>& out) const override;

private:
    float phase_ = 0.f;
};

}  // namespace engine
