/*
 * Draws a frame as the scene first, then the interface with the overlays, as long as the GPU
 * objects live and the surface has a size. Render and PausedFrame both go through DrawFrame unless
 * drawing is on demand.
 */
#include "engine/render/RenderSystem.h"

#include <cstddef>

#include "engine/render/GlProgram.h"

namespace engine {

// Whoever holds lifeCell reads null from here on instead of a dangling address.
RenderSystem::~RenderSystem() {
    *self_ = nullptr;
}

bool RenderSystem::Init(std::string& error) {
    GlProgram::AllowParallelCompile();
    return scene_.Init(error) && ui_.Init(error);
}

void RenderSystem::ReleaseGl() {
    scene_.Release();
    ui_.Release();
    released_ = true;
}

void RenderSystem::SetSurfaceSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void RenderSystem::DrawFrame() {
    if (released_ || width_ <= 0 || height_ <= 0) return;
    scene_.Draw(width_, height_);
    ui_.Draw(width_, height_, &overlays_);
}

void RenderSystem::Render() {
    if (!onDemand_) DrawFrame();
}

void RenderSystem::PausedFrame() {
    // Nothing in the scene moves while paused, so drawing it again shows the frame it stopped on.
    if (!onDemand_) DrawFrame();
}

// Handles start at 1 and sit at the same index as their painter, so both lists change together.
int RenderSystem::AddOverlayPainter(std::function<void(OverlayPainter&)> paint) {
    overlays_.push_back(std::move(paint));
    overlayHandles_.push_back(++nextOverlay_);
    return nextOverlay_;
}

void RenderSystem::RemoveOverlayPainter(int handle) {
    for (size_t i = 0; i < overlayHandles_.size(); ++i)
        if (overlayHandles_[i] == handle) {
            overlays_.erase(overlays_.begin() + static_cast<std::ptrdiff_t>(i));
            overlayHandles_.erase(overlayHandles_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

}  // namespace engine
