#include "engine/render/MeshMerger.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/CompositeModel.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

uint32_t MeshMerger::Pack(const Color& c) {
    auto k = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return k(c.r) << 24 | k(c.g) << 16 | k(c.b) << 8 | k(c.a);
}

void MeshMerger::AddPart(PrimitiveType type, const Vector3& at, const Quaternion& rotation,
                         const Vector3& scale, const Color& colour) {
    const Matrix4x4 m = Matrix4x4::TRS(at, rotation, scale);
    const int chunk = static_cast<int>(std::floor(at.z / chunk_)) * 2 + (at.x < 0 ? 0 : 1);
    Group& g = groups_[{chunk, Pack(colour)}];
    g.colour = colour;
    g.colour.a = 1.f;
    const Mesh& mesh = *Mesh::Primitive(type);
    const auto first = static_cast<uint32_t>(g.vertices.size());
    for (const MeshVertex& v : mesh.vertices()) {
        // Normals go through the inverse transpose: divide by the scale, then turn.
        const Vector3 n{scale.x != 0 ? v.normal.x / scale.x : 0.f,
                        scale.y != 0 ? v.normal.y / scale.y : 0.f,
                        scale.z != 0 ? v.normal.z / scale.z : 0.f};
        g.vertices.push_back({m.MultiplyPoint3x4(v.position), (rotation * n).normalized()});
    }
    for (uint32_t i : mesh.indices()) g.indices.push_back(first + i);
}

void MeshMerger::Add(const CompositeModel& model, const Vector3& at, float yaw, float scale) {
    const Quaternion turn = Quaternion::Euler(0.f, yaw, 0.f);
    for (const ModelPart& p : model.parts)
        AddPart(p.mesh, at + turn * (p.position * scale), turn * Quaternion::Euler(p.rotation),
                p.scale * scale, p.color);
}

size_t MeshMerger::vertexCount() const {
    size_t n = 0;
    for (const auto& [key, g] : groups_) n += g.vertices.size();
    return n;
}

std::vector<MeshRenderer*> MeshMerger::Build(Transform* parent, const char* name) {
    std::vector<MeshRenderer*> made;
    for (auto& [key, g] : groups_) {
        if (g.indices.empty()) continue;
        GameObject* go = GameObject::Create(name, parent);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<const Mesh>(name, std::move(g.vertices), std::move(g.indices));
        r->material.color = g.colour;
        made.push_back(r);
    }
    groups_.clear();
    return made;
}

}  // namespace engine
