/*
 * Applies one colour change at start, either at once to a renderer picked by index or as a short
 * tween on `ren`. Without a renderer to work on it does nothing.
 */
#include "meta/SetColor.h"

#include <vector>

#include "engine/anim/Tweens.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

void SetColor::Start() {
    if (!ren) ren = GetComponent<engine::MeshRenderer>();
    if (!ren) return;
    if (changeTexture) {
        // Material slots of a model are the renderers of the object and its children, in order.
        std::vector<engine::MeshRenderer*> slots =
            ren->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true);
        // With three renderers the valid indices are 0 to 2; any other logs a warning and changes
        // no colour.
        if (MatIndex < 0 || MatIndex >= static_cast<int>(slots.size())) {
            engine::Debug::LogWarning("SetColor: " + gameObject()->name + " has no material " +
                                      std::to_string(MatIndex));
            return;
        }
        slots[static_cast<size_t>(MatIndex)]->material.color = texture;
        return;
    }
    engine::MeshRenderer* r = ren.get();
    engine::Tweens::To(
        r, [r] { return r->material.color; }, [r](engine::Color c) { r->material.color = c; },
        color, kTweenSeconds);
}
