#include "engine/effects/ShaderParamDriver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

void CollectFrom(const Transform* t, std::vector<MeshRenderer*>& out) {
    if (auto* r = t->gameObject()->GetComponent<MeshRenderer>()) out.push_back(r);
    for (int i = 0, n = t->childCount(); i < n; ++i) CollectFrom(t->GetChild(i), out);
}

}  // namespace

void ShaderParamDriver::Collect() {
    // Walked each frame into the same storage: parts come and go (a form's model is built when
    // it is first used), and a racer's tree is a few dozen objects.
    renderers_.clear();
    CollectFrom(transform(), renderers_);
}

void ShaderParamDriver::LateUpdate() {
    Advance(Time::deltaTime());
    Collect();
    for (MeshRenderer* r : renderers_) Write(*r);
}

void ShaderParamDriver::OnDisable() {
    slots_.clear();
    Slots(slots_);
    // The renderers may be gone already when the whole tree is being destroyed.
    if (gameObject()->isDestroyed()) return;
    Collect();
    for (MeshRenderer* r : renderers_)
        for (ShaderParam s : slots_) r->material.params.Reset(s);
}

}  // namespace engine
