#pragma once
// The renderer as an engine service: draws the world and the interface in the Render phase of
// every frame (or only when asked, for a hidden window that just takes a screenshot). Lives in
// the engine; the window that made it keeps the OpenGL context alive until the engine is gone.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"

namespace engine {

class RenderSystem final : public EngineSystem {
public:
    RenderSystem() = default;
    ~RenderSystem() override;
    // Needs the window's current context; false with `error` when a shader does not build.
    bool Init(std::string& error);

    // Size of the surface in pixels (the window layer keeps it up to date).
    void SetSurfaceSize(int width, int height);
    int surfaceWidth() const { return width_; }
    int surfaceHeight() const { return height_; }
    // When set, Render does nothing and the window draws with DrawFrame when it needs a frame.
    void SetDrawOnDemand(bool onDemand) { onDemand_ = onDemand; }

    void DrawFrame();
    // The window's context is about to go: free every GPU object now (drawing stops).
    void ReleaseGl();
    void Render() override;

    // Holds this system's address until it is destroyed, for the window that outlives it or not.
    const std::shared_ptr<RenderSystem*>& lifeCell() const { return self_; }

    SceneRenderer& scene() { return scene_; }
    UiRenderer& ui() { return ui_; }

private:
    SceneRenderer scene_;
    UiRenderer ui_;
    int width_ = 0, height_ = 0;
    bool onDemand_ = false;
    bool released_ = false;
    std::shared_ptr<RenderSystem*> self_ = std::make_shared<RenderSystem*>(this);
};

}  // namespace engine
