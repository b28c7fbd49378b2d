/*
 * Merges the plain, visible meshes below a root into combined ones so that fewer objects are
 * drawn. Combine filters the renderers, hands each mesh with its world transform and colour to a
 * MeshMerger, builds the result under the root and then removes the source renderers.
 */
#include "engine/render/StaticBatch.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshMerger.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Only colour is carried into the merge, so a material using anything else tested here must keep
// its own renderer.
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

// Returns how many renderers were merged, 0 for a null root.
int StaticBatch::Combine(GameObject* root, float cell) {
    if (!root) return 0;
    MeshMerger merger(MeshMerger::Options{.chunk = cell, .cells = true});
    std::vector<MeshRenderer*> merged;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        if (!r->enabled() || !Plain(*r) || !ShownUnder(r->gameObject(), root)) continue;
        const Transform* t = r->transform();
        const Vector3 scale = t->lossyScale();
        merger.AddMesh(*r->mesh, Matrix4x4::TRS(t->position(), t->rotation(), scale),
                       t->rotation(), scale, r->material.color, t->position());
        merged.push_back(r);
    }
    merger.Build(root->transform(), "StaticBatch");
    // Without this the same geometry would be drawn twice. Only the renderers go; their objects
    // stay.
    for (MeshRenderer* r : merged) Object::DestroyImmediate(r);
    return static_cast<int>(merged.size());
}

}  // namespace engine
