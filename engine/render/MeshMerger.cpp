/*
 * Bakes placed meshes into world-space vertex groups and turns each group into one renderer. Add,
 * AddPart and AddMesh all end in Bake, which picks the group from the placement's position and
 * colour, transforms the vertices and appends the faces it keeps. Build then moves the collected
 * arrays into new meshes and empties the groups, so parts are added first and Build comes last.
 */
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

// Rounds each channel to the nearest of 256 steps, 0.5 becoming 128, to form a map key. Colours
// that round alike share a group.
uint32_t MeshMerger::Pack(const Color& c) {
    auto k = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return k(c.r) << 24 | k(c.g) << 16 | k(c.b) << 8 | k(c.a);
}

void MeshMerger::Bake(const Mesh& mesh, const Matrix4x4& m, const Quaternion& rotation,
                      const Vector3& scale, const Color& colour, const Vector3& at, float base) {
    const float side = options_.chunk > 0.f ? options_.chunk : 1e9f;
    // Floor rather than a plain cast: with a side of 200, z = -50 belongs to stretch -1 and z = 50
    // to stretch 0, where truncation would put both in 0.
    const int z = static_cast<int>(std::floor(at.z / side));
    const int x = options_.cells ? static_cast<int>(std::floor(at.x / side)) : (at.x < 0 ? 0 : 1);
    const bool perVertex = options_.colourPerVertex;
    Group& g = groups_[options_.cells ? std::make_tuple(x, z, perVertex ? 0u : Pack(colour))
                                      : std::make_tuple(z, x, perVertex ? 0u : Pack(colour))];
    // With colours on the vertices the material stays white, because its colour tints them; the
    // key's colour part is then 0, so colours do not split the group.
    g.colour = perVertex ? Color::white() : colour;
    g.colour.a = 1.f;

    const auto& verts = mesh.vertices();
    std::vector<MeshVertex> baked;
    baked.reserve(verts.size());
    for (const MeshVertex& v : verts) {
        // Normals go through the inverse transpose: divide by the scale, then turn.
        const Vector3 n{scale.x != 0 ? v.normal.x / scale.x : 0.f,
                        scale.y != 0 ? v.normal.y / scale.y : 0.f,
                        scale.z != 0 ? v.normal.z / scale.z : 0.f};
        baked.push_back({m.MultiplyPoint3x4(v.position), (rotation * n).normalized()});
    }
    // Only the vertices a kept face uses go in, each once.
    std::vector<uint32_t> slot(baked.size(), UINT32_MAX);
    auto put = [&](uint32_t i) {
        if (slot[i] == UINT32_MAX) {
            slot[i] = static_cast<uint32_t>(g.vertices.size());
            g.vertices.push_back(baked[i]);
            if (perVertex) g.colours.push_back(colour);
        }
        g.indices.push_back(slot[i]);
    };
    const auto& idx = mesh.indices();
    // An infinite base means that the caller gave no ground height, as AddMesh does, so parts and
    // meshes added singly keep their undersides.
    const bool drop = options_.dropBase && base > -std::numeric_limits<float>::infinity();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        if (drop) {
            const MeshVertex* w[3] = {&baked[idx[t]], &baked[idx[t + 1]], &baked[idx[t + 2]]};
            const float top = std::max({w[0]->position.y, w[1]->position.y, w[2]->position.y});
            // The faces are flat, so the first vertex's normal stands for the whole triangle. The
            // limit accepts undersides tilted up to about 18 degrees, and the highest corner must
            // lie within 0.05 units of the base, which keeps raised undersides such as a table
            // top's.
            if (w[0]->normal.y < -0.95f && top < base + 0.05f) continue;
        }
        for (size_t k = 0; k < 3; ++k) put(idx[t + k]);
    }
}

void MeshMerger::AddMesh(const Mesh& mesh, const Matrix4x4& m, const Quaternion& rotation,
                         const Vector3& scale, const Color& colour, const Vector3& at) {
    Bake(mesh, m, rotation, scale, colour, at, -std::numeric_limits<float>::infinity());
}

void MeshMerger::AddPart(PrimitiveType type, const Vector3& at, const Quaternion& rotation,
                         const Vector3& scale, const Color& colour) {
    AddMesh(*Mesh::Primitive(type), Matrix4x4::TRS(at, rotation, scale), rotation, scale, colour,
            at);
}

void MeshMerger::Add(const CompositeModel& model, const Vector3& at, float yaw, float scale) {
    const Quaternion turn = Quaternion::Euler(0.f, yaw, 0.f);
    const Matrix4x4 placed = Matrix4x4::TRS(at, turn, Vector3(scale, scale, scale));
    // Each part is placed in the model first and then with the model. All of them pass the model's
    // origin as `at`, which keeps the model in one stretch or cell even where it reaches across a
    // border.
    for (const ModelPart& p : model.parts) {
        const Quaternion q = Quaternion::Euler(p.rotation);
        // The uniform scale leaves the normals' directions alone.
        Bake(*Mesh::Primitive(p.mesh), placed * Matrix4x4::TRS(p.position, q, p.scale), turn * q,
             p.scale, p.color, at, at.y);
    }
}

size_t MeshMerger::vertexCount() const {
    size_t n = 0;
    for (const auto& [key, g] : groups_) n += g.vertices.size();
    return n;
}

std::vector<MeshRenderer*> MeshMerger::Build(Transform* parent, const char* name) {
    std::vector<MeshRenderer*> made;
    for (auto& [key, g] : groups_) {
        // A group can exist without faces when dropBase removed all that went into it.
        if (g.indices.empty()) continue;
        // The merged vertices are in world space: the group sits at the world's origin, unturned
        // and unscaled, while it shows and hides with `parent`.
        GameObject* go = GameObject::Create(name, parent);
        if (parent) {
            go->transform()->SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
            // Cancels the parent's scale: under a parent scaled by 2 the child gets 0.5. A zero
            // axis cannot be cancelled and keeps 1.
            const Vector3 s = parent->lossyScale();
            go->transform()->SetLocalScale({s.x != 0 ? 1.f / s.x : 1.f,
                                            s.y != 0 ? 1.f / s.y : 1.f,
                                            s.z != 0 ? 1.f / s.z : 1.f});
        }
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<const Mesh>(name, std::move(g.vertices), std::move(g.indices),
                                               std::move(g.colours));
        r->material.color = g.colour;
        made.push_back(r);
    }
    // The arrays were moved out above, so the leftover groups must go before anything is added
    // again.
    groups_.clear();
    return made;
}

}  // namespace engine
