#pragma once
// Fades and locks a whole subtree of the interface: alpha multiplies the colour of every
// graphic below, interactable = false makes every Selectable below non-interactable, and
// blocksRaycasts = false lets pointer hits pass through the subtree. Groups combine down the
// hierarchy unless ignoreParentGroups. A disabled CanvasGroup has no effect.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined effect of the groups on `go` and its ancestors.
    static float AlphaAt(const GameObject* go);
    static bool InteractableAt(const GameObject* go);
    static bool BlocksRaycastsAt(const GameObject* go);

    // The groups on one object and its ancestors, found again only after the hierarchy or a
    // component set changed (GameObject::structureStamp); their fields and enabled state are
    // read at each call, so a changed alpha or interactable shows at once. For components that
    // ask every frame (Selectable, Graphic).
    class Path {
    public:
        float Alpha(const GameObject* go) const;
        bool Interactable(const GameObject* go) const;
        bool BlocksRaycasts(const GameObject* go) const;

    private:
        template <class F>
        void ForEach(const GameObject* go, F&& f) const;

        struct Entry {
            const CanvasGroup* group;
            int depth;  // 0 on the object itself, 1 on its parent...
        };
        mutable const GameObject* for_ = nullptr;
        mutable uint64_t stamp_ = 0;
        mutable std::vector<Entry> groups_;
    };
};

}  // namespace engine
