#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

uint32_t Pack(const Color& c) {
    auto k = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return k(c.r) << 24 | k(c.g) << 16 | k(c.b) << 8 | k(c.a);
}

bool Plain(const MeshRenderer& r) {
    const Material& m = r.material;
    return r.mesh && !r.mesh->indices().empty() && !m.transparent() && !m.unlit &&
           m.emission == 0.f && m.specular == 0.f && m.params.slots == ShaderParams{}.slots;
}

// Shown whenever `root` is (a hidden root, such as a room not yet open, may still be batched).
bool ShownUnder(const GameObject* go, const GameObject* root) {
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        if (t->gameObject() == root) return true;
        if (!t->gameObject()->activeSelf()) return false;
    }
    return false;
}

}  // namespace

int StaticBatch::Combine(GameObject* root, float cell) {
    if (!root) return 0;
    struct Group {
        Color colour;
        std::vector<MeshVertex> vertices;
        std::vector<uint32_t> indices;
    };
    std::map<std::tuple<int, int, uint32_t>, Group> groups;
    std::vector<MeshRenderer*> merged;
    const float side = cell > 0.f ? cell : 1e9f;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        if (!r->enabled() || !Plain(*r) || !ShownUnder(r->gameObject(), root)) continue;
        const Transform* t = r->transform();
        const Vector3 scale = t->lossyScale();
        const Matrix4x4 m = Matrix4x4::TRS(t->position(), t->rotation(), scale);
        const Vector3 p = t->position();
        const auto key =
            std::make_tuple(static_cast<int>(std::floor(p.x / side)),
                            static_cast<int>(std::floor(p.z / side)), Pack(r->material.color));
        Group& g = groups[key];
        g.colour = r->material.color;
        const Mesh& mesh = *r->mesh;
        const auto first = static_cast<uint32_t>(g.vertices.size());
        for (const MeshVertex& v : mesh.vertices()) {
            // Normals take the inverse of the scale, then the rotation.
            const Vector3 n{scale.x != 0 ? v.normal.x / scale.x : 0.f,
                            scale.y != 0 ? v.normal.y / scale.y : 0.f,
                            scale.z != 0 ? v.normal.z / scale.z : 0.f};
            g.vertices.push_back(
                {m.MultiplyPoint3x4(v.position), (t->rotation() * n).normalized()});
        }
        for (uint32_t i : mesh.indices()) g.indices.push_back(first + i);
        merged.push_back(r);
    }
    for (auto& [key, g] : groups) {
        // The merged vertices are in world space: the batch sits at the world's origin, unturned
        // and unscaled, while it shows and hides with `root`.
        GameObject* go = GameObject::Create("StaticBatch", root->transform());
        go->transform()->SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
        const Vector3 s = root->transform()->lossyScale();
        go->transform()->SetLocalScale(
            {s.x != 0 ? 1.f / s.x : 1.f, s.y != 0 ? 1.f / s.y : 1.f, s.z != 0 ? 1.f / s.z : 1.f});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<const Mesh>("StaticBatch", std::move(g.vertices),
                                               std::move(g.indices));
        r->material.color = g.colour;
    }
    for (MeshRenderer* r : merged) Object::DestroyImmediate(r);
    return static_cast<int>(merged.size());
}

}  // namespace engine
