#pragma once
// Pulls the vertices of its renderers toward a point: a pickup sucked into the racer, a puff
// drawn into a vehicle. `strength` 0 leaves the mesh as it is, 1 collapses it onto the point.
// The point is the target's position when a target is set (and alive), else `point`.
#include "engine/core/Object.h"
#include "engine/effects/ShaderParamDriver.h"

namespace engine {

class Transform;

class AttractionDriver : public ShaderParamDriver {
public:
    Ref<Transform> target;
    Vector3 point{};  // world units, used without a target
    float strength = 0.f;

    // Where the vertices were pulled toward last frame.
    Vector3 attractor() const { return attractor_; }

protected:
    void Advance(float dt) override;
    void Write(MeshRenderer& renderer) override;
    void Slots(std::vector<ShaderParam>& out) const override;

private:
    Vector3 attractor_{};
};

}  // namespace engine
