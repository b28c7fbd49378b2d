#pragma once
// Base of what the interface draws (Image, Text): a colour and whether pointer hits stop on it.
// The renderer draws finalColor(): colour x the tint of a Selectable transition x the alpha of
// enclosing CanvasGroups.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

class Canvas;
class Image;
class RectTransform;
class Text;

class Graphic : public Component {
public:
    Color color = Color::white();
    // Pointer hits stop on this graphic (and go to the handlers of its object or parents).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Set by a Selectable's colour transition; white when none.
    Color tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }
    Color finalColor() const;

    void Awake() override;

    // What the renderer needs to know of the kind, without a type test per drawn element.
    virtual const Image* asImage() const { return nullptr; }
    virtual const Text* asText() const { return nullptr; }

protected:
    Graphic() = default;

private:
    Color tint_ = Color::white();
    CanvasGroup::Path groups_;
};

// Component-wise product, as colours combine on screen.
inline Color MultiplyColors(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace engine
