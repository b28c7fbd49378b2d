/*
 * Picks the pull point once per frame, then writes that same point to each collected renderer,
 * with strength clamped to 0..1 at the write.
 */
#include "engine/effects/AttractionDriver.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void AttractionDriver::Advance(float) {
    const Transform* t = target.get();
    attractor_ = t ? t->position() : point;
}

void AttractionDriver::Write(MeshRenderer& r) {
    r.material.params.Set(ShaderParam::Attract, {attractor_, Mathf::Clamp01(strength)});
}

void AttractionDriver::Slots(std::vector<ShaderParam>& out) const {
    out = {ShaderParam::Attract};
}

}  // namespace engine
