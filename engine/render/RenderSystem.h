#pragma once
// The renderer as an engine service: draws the world and the interface in the Render phase of
// every frame (or only when asked, for a hidden window that just takes a screenshot). Lives in
// the engine; the window that made it keeps the OpenGL context alive until the engine is gone.
//
// Overlays are drawn on top of every frame, also while the application is paused: then the
// frame loop stops but the window still presents, so the last scene is drawn again under them.
// The pointer interceptor belongs to the same layer: what is drawn on top takes presses first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    void PausedFrame() override;

    // Called in every drawn frame, after the interface; returns a handle for RemoveOverlayPainter.
    int AddOverlayPainter(std::function<void(OverlayPainter&)> paint);
    void RemoveOverlayPainter(int handle);

    // Asked by the window before the EventSystem about every press (Down); when it returns true
    // the press is the interceptor's, and that pointer's moves and release go to it alone.
    using PointerInterceptor = std::function<bool(int id, Vector2 screenPos, PointerPhase phase)>;
    void SetPointerInterceptor(PointerInterceptor interceptor) {
        interceptor_ = std::move(interceptor);
    }
    bool InterceptPointer(int id, Vector2 screenPos, PointerPhase phase) const {
        return interceptor_ && interceptor_(id, screenPos, phase);
    }

    // Holds this system's address until it is destroyed, for the window that outlives it or not.
    const std::shared_ptr<RenderSystem*>& lifeCell() const { return self_; }

    SceneRenderer& scene() { return scene_; }
    UiRenderer& ui() { return ui_; }

private:
    SceneRenderer scene_;
    UiRenderer ui_;
    std::vector<UiRenderer::OverlayFn> overlays_;
    std::vector<int> overlayHandles_;
    int nextOverlay_ = 0;
    PointerInterceptor interceptor_;
    int width_ = 0, height_ = 0;
    bool onDemand_ = false;
    bool released_ = false;
    std::shared_ptr<RenderSystem*> self_ = std::make_shared<RenderSystem*>(this);
};

}  // namespace engine
