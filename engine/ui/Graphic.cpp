/*
 * Gives a graphic's object a rect transform on waking, looks it up again for rect and canvas
 * queries, and combines the final colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    RectTransform::Ensure(gameObject());
}

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* Graphic::canvas() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

Color Graphic::finalColor() const {
    Color c = MultiplyColors(color, tint_);
    // Groups scale alpha only; red, green and blue keep the tinted value.
    if (gameObject()) c.a *= groups_.Alpha(gameObject());
    return c;
}

}  // namespace engine
