#pragma once
// Fades and locks a whole subtree of the interface: alpha multiplies the colour of every
// graphic below, interactable = false makes every Selectable below non-interactable, and
// blocksRaycasts = false lets pointer hits pass through the subtree. Groups combine down the
// hierarchy unless ignoreParentGroups. A disabled CanvasGroup has no effect.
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
};

}  // namespace engine
