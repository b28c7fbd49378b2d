/*
 * Stores a line's points and keeps a list of the enabled renderers, which All exposes for drawing
 * in the order they were enabled.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
std::vector<LineRenderer*> g_all;
}

const std::vector<LineRenderer*>& LineRenderer::All() {
    return g_all;
}
void LineRenderer::OnEnable() {
    g_all.push_back(this);
}
void LineRenderer::OnDisable() {
    std::erase(g_all, this);
}

// Growing keeps the existing points; shrinking drops those at the end.
void LineRenderer::SetPositionCount(int count) {
    positions_.resize(static_cast<size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogWarning("LineRenderer.SetPosition: index " + std::to_string(index) +
                          " is out of bounds (positionCount " + std::to_string(positionCount()) +
                          ")");
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

// An index out of range gives a default vector, without the warning SetPosition logs.
Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<size_t>(index)];
}

// The stored points stay as given; the transform is applied on each call, so local points follow
// the object as it moves.
Vector3 LineRenderer::WorldPosition(int index) const {
    const Vector3 p = GetPosition(index);
    return useWorldSpace ? p : transform()->TransformPoint(p);
}

}  // namespace engine
