#include "engine/render/RenderSystem.h"

#include "engine/render/GlProgram.h"

namespace engine {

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
    ui_.Draw(width_, height_);
}

void RenderSystem::Render() {
    if (!onDemand_) DrawFrame();
}

}  // namespace engine
