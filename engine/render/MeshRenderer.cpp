/*
 * Keeps the list of enabled renderers and computes a renderer's world box. OnEnable and OnDisable
 * maintain the list, and each renderer remembers its own place in it.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Matrix4x4.h"

namespace engine {
namespace {
std::vector<MeshRenderer*> g_all;
}

MeshRenderer::MeshRenderer(PrimitiveType type, Color color) : mesh(Mesh::Primitive(type)) {
    material.color = color;
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return g_all;
}

void MeshRenderer::OnEnable() {
    index_ = static_cast<int>(g_all.size());
    g_all.push_back(this);
}

void MeshRenderer::OnDisable() {
    if (index_ < 0 || index_ >= static_cast<int>(g_all.size()) || g_all[index_] != this) return;
    // The last entry fills the gap and learns its new index, so removal needs no search. Clearing
    // index_ comes last because this renderer may itself be that entry.
    g_all[index_] = g_all.back();
    g_all[index_]->index_ = index_;
    g_all.pop_back();
    index_ = -1;
}

bool MeshRenderer::GetWorldBounds(Vector3& outMin, Vector3& outMax) const {
    if (!mesh || mesh->vertices().empty()) return false;
    const Transform* t = transform();
    const Matrix4x4 m = Matrix4x4::TRS(t->position(), t->rotation(), t->lossyScale());
    const Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    const Vector3 c = m.MultiplyPoint3x4((lo + hi) * 0.5f);
    const Vector3 e = (hi - lo) * 0.5f;
    Vector3 ext;
    // Absolute values let each local axis only widen the box: a unit cube turned 45 degrees about
    // Y gets a half-width of about 0.707 on X.
    for (int r = 0; r < 3; ++r)
        ext[r] =
            std::fabs(m.at(r, 0)) * e.x + std::fabs(m.at(r, 1)) * e.y + std::fabs(m.at(r, 2)) * e.z;
    outMin = c - ext;
    outMax = c + ext;
    return true;
}

}  // namespace engine
