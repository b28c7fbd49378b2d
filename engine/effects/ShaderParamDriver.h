#pragma once
// Base of the effect drivers: components that copy their authored values into the shader
// parameters (ShaderParams) of the renderers of their object and its children, every frame in
// LateUpdate (after the game has moved things, before drawing). Inactive children are written
// too, so a part that shows up later (a form switched in) shows the effect at once. Disabling
// the driver puts its slots back to their defaults. Purely visual: nothing here feeds back into
// the simulation, and headless runs do not create drivers.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/ShaderParams.h"

namespace engine {

class MeshRenderer;

class ShaderParamDriver : public Behaviour {
public:
    // The renderers written in the last frame (the object's and its children's).
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }

    void LateUpdate() override;
    void OnDisable() override;

protected:
    // Advances the driver's own state by `dt` seconds of scaled time, once per frame.
    virtual void Advance(float dt) = 0;
    // Writes this driver's slots of one renderer.
    virtual void Write(MeshRenderer& renderer) = 0;
    // The slots this driver writes (put back to their defaults when it is disabled).
    virtual void Slots(std::vector<ShaderParam>& out) const = 0;

private:
    void Collect();
    std::vector<MeshRenderer*> renderers_;
    std::vector<ShaderParam> slots_;
};

}  // namespace engine
