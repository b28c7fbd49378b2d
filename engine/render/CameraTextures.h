#pragma once
// Render components that give their object's camera a texture of what it sees. The camera asks
// for a texture by carrying the component (enabled); a camera with neither costs nothing extra.
// With one of them the renderer first draws the camera's opaque meshes within 45 world units
// into an offscreen framebuffer at half the camera's resolution (depth and normals), then the
// picture as usual; the camera's ScreenEffects, if it has any, are made from these textures.
//
// The texture names are OpenGL texture ids, valid after the camera's first drawn frame until
// the next resize or the renderer's release (0 before); the size is in pixels. Only the
// window's renderer fills them: headless runs never create these components.
#include "engine/core/Component.h"

namespace engine {

struct CameraTextureInfo {
    unsigned texture = 0;
    int width = 0, height = 0;
};

// Depth of the opaque meshes, a DEPTH_COMPONENT24 texture (nearest filtering), window depth
// 0..1 (1 where only the sky is).
class CameraDepthTexture : public Component {
public:
    const CameraTextureInfo& info() const { return info_; }
    void SetInfo(const CameraTextureInfo& info) { info_ = info; }

private:
    CameraTextureInfo info_;
};

// World-space normals of the opaque meshes, RGBA8: rgb = normal * 0.5 + 0.5, a = 1 on a mesh
// and 0 on the sky.
class CameraNormalsTexture : public Component {
public:
    const CameraTextureInfo& info() const { return info_; }
    void SetInfo(const CameraTextureInfo& info) { info_ = info; }

private:
    CameraTextureInfo info_;
};

}  // namespace engine
