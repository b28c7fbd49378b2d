/*
 * Turns a part list into a tree of objects: Build() makes the root and passes it to BuildInto(),
 * which adds one child per part with its own local transform and renderer. BuildInto() does not
 * look at existing children, so a second call on one root adds the parts again.
 */
#include "engine/render/CompositeModel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

GameObject* CompositeModel::Build(Transform* parent) const {
    GameObject* root = GameObject::Create(name.empty() ? "Model" : name, parent);
    BuildInto(root);
    return root;
}

void CompositeModel::BuildInto(GameObject* root) const {
    for (const ModelPart& p : parts) {
        GameObject* go = GameObject::Create(p.name.empty() ? PrimitiveTypeName(p.mesh) : p.name,
                                            root->transform());
        go->transform()->SetLocalPosition(p.position);
        go->transform()->SetLocalEulerAngles(p.rotation);
        go->transform()->SetLocalScale(p.scale);
        auto* r = go->AddComponent<MeshRenderer>(p.mesh, p.color);
        r->material.renderMode = p.renderMode;
    }
}

}  // namespace engine
