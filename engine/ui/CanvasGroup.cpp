/*
 * Combines the canvas groups from an object up to its root: alphas multiply, the two flags are
 * and-ed, and with no group the result is 1 or true. The static queries walk the hierarchy on each
 * call, while Path keeps the list of groups it found and only reads their fields again.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
template <class F>
void ForEachGroup(const GameObject* go, F&& f) {
    for (const GameObject* g = go; g;) {
        bool stop = false;
        // The parent walk stops only after the whole object is done, so a second group beside the
        // ignoring one still counts.
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            f(*cg);
            if (cg->ignoreParentGroups) stop = true;
        }
        if (stop) return;
        Transform* p = g->transform()->parent();
        g = p ? p->gameObject() : nullptr;
    }
}
}  // namespace

template <class F>
void CanvasGroup::Path::ForEach(const GameObject* go, F&& f) const {
    if (go != for_ || stamp_ != GameObject::structureStamp()) {
        groups_.clear();
        int depth = 0;
        for (const GameObject* g = go; g; ++depth) {
            // Disabled groups go into the list as well; their state is tested at each call below,
            // so enabling one needs no rebuild.
            for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) groups_.push_back({cg, depth});
            Transform* p = g->transform()->parent();
            g = p ? p->gameObject() : nullptr;
        }
        for_ = go;
        stamp_ = GameObject::structureStamp();
    }
    int stopAfter = -1;  // the depth of the nearest enabled group that ignores its parents
    for (const Entry& e : groups_) {
        // Entries run from the object upwards, so with an ignoring group at depth 1, another at
        // depth 1 still applies and the first at depth 2 ends the walk.
        if (stopAfter >= 0 && e.depth > stopAfter) return;
        if (!e.group->enabled()) continue;
        f(*e.group);
        if (e.group->ignoreParentGroups && stopAfter < 0) stopAfter = e.depth;
    }
}

float CanvasGroup::Path::Alpha(const GameObject* go) const {
    float a = 1.f;
    // Each alpha is clamped before multiplying: 2 and 0.5 give 0.5, not 1.
    ForEach(go, [&](const CanvasGroup& g) { a *= Mathf::Clamp01(g.alpha); });
    return a;
}

bool CanvasGroup::Path::Interactable(const GameObject* go) const {
    bool on = true;
    ForEach(go, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::Path::BlocksRaycasts(const GameObject* go) const {
    bool on = true;
    ForEach(go, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

float CanvasGroup::AlphaAt(const GameObject* go) {
    float a = 1.f;
    ForEachGroup(go, [&](const CanvasGroup& g) { a *= Mathf::Clamp01(g.alpha); });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject* go) {
    bool on = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* go) {
    bool on = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace engine
