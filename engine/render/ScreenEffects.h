#pragma once
// Shading that a camera's textures (CameraTextures.h) add to its opaque meshes, worked out at
// the textures' half resolution (transparent meshes, drawn after, show it through): ambient
// occlusion from the depth texture (creases and the ground beside objects go darker, a soft
// contact shadow) and outlines from the normals texture (where the surface turns sharply or the
// depth jumps). Both fade out by 40 world units from the camera. Both need the depth texture
// component on the same camera, the outlines the normals texture too; without them they do
// nothing. Strengths 0..1; 0 switches an effect off.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ScreenEffects : public Component {
public:
    float occlusion = 0.45f;
    // How far around a pixel occluders count, world units at the pixel's distance.
    float occlusionRadius = 0.35f;
    float outline = 0.6f;
    Color outlineColor = Color::Hex(0x1C2130);
};

}  // namespace engine
