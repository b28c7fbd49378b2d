#pragma once
// How a mesh is shaded: one colour per object with simple material switches. Transparent
// materials (water, glass) blend by the colour's alpha and are drawn after every opaque object,
// far to near.
#include "engine/core/Math.h"
#include "engine/render/ShaderParams.h"

namespace engine {

enum class RenderMode { Opaque = 0, Transparent = 1 };

struct Material {
    Color color = Color::white();
    RenderMode renderMode = RenderMode::Opaque;
    // Ignores the light (signs, glowing pickups); still fogged.
    bool unlit = false;
    // 0..1: how much of the colour shows regardless of the light.
    float emission = 0.f;
    // 0..1: strength of the sun's highlight (water, metal).
    float specular = 0.f;
    // Values of the mesh shader's effects for this object (written by effect drivers).
    ShaderParams params;

    bool transparent() const { return renderMode == RenderMode::Transparent; }
};

}  // namespace engine
