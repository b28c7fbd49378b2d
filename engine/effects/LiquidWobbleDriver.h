#pragma once
// Waves on a liquid (a lake, the sea, a glass of juice): two crossing sine waves move the top of
// each renderer's mesh, and foam gathers along the edges of its box where the liquid meets the
// shore, and on the crests. Moving the object makes the surface wobble harder for a moment, as
// a shaken liquid does. A renderer showing the plain Cube gets a subdivided cube of the same
// size (Mesh::GridCube, about one cell per `cellSize` world units; a wide one has such cells
// only about its middle, Mesh::GradedGridCube) so that the waves have vertices to move.
#include "engine/effects/ShaderParamDriver.h"

namespace engine {

class LiquidWobbleDriver : public ShaderParamDriver {
public:
    float amplitude = 0.12f;     // world units, wave height from the mean
    float wavelength = 6.f;      // world units
    float speed = 1.5f;          // radians of phase per second
    float choppiness = 0.6f;     // 0..1, the crossing wave's share
    float foamWidth = 1.2f;      // world units along each edge (0: none)
    float foam = 0.85f;          // 0..1
    float wobble = 0.04f;        // extra amplitude per world unit per second of motion
    float wobbleDamping = 2.5f;  // per second
    float cellSize = 1.f;        // world units per grid cell of the swapped-in mesh

    float phase() const { return phase_; }
    // Amplitude with the motion's wobble, as written last frame.
    float currentAmplitude() const { return currentAmplitude_; }

protected:
    void Advance(float dt) override;
    void Write(MeshRenderer& renderer) override;
    void Slots(std::vector<ShaderParam>& out) const override;

private:
    float phase_ = 0.f;
    float extra_ = 0.f;
    float currentAmplitude_ = 0.f;
    Vector3 lastPosition_{};
    bool hasLast_ = false;
};

}  // namespace engine
