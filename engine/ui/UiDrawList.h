#pragma once
// What the renderer draws of the interface, and what pointer hits are tested against: every
// active, enabled Graphic under an active root canvas, back to front. Canvases go by sort order
// (then creation); inside a canvas, parents before children and siblings in order, so later
// siblings are in front.
//
// Geometry is in screen pixels (origin bottom left, y up). A point of the element's rect at
// offset (u, v) canvas units from the rect's lower-left corner is at origin + axisX*u +
// axisY*v; `corners` are that rect's corners (bottom-left, top-left, top-right, bottom-right).
// For text, the pixel font size is fontSize * |axisY|.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Graphic;
class Image;
class Text;

struct UiDrawItem {
    Graphic* graphic = nullptr;
    const Image* image = nullptr;  // set when the graphic is an Image
    const Text* text = nullptr;    // set when the graphic is a Text
    Canvas* canvas = nullptr;      // the root canvas
    int sortingOrder = 0;
    Vector2 origin, axisX, axisY;
    Vector2 size;  // the rect in canvas units
    std::array<Vector2, 4> corners{};
    Color color;               // Graphic::finalColor()
    bool raycastable = false;  // raycastTarget, and no CanvasGroup lets hits through

    // Is the screen point inside the (possibly rotated) rect?
    bool Contains(Vector2 screen) const;
    // Screen position of a point given in fractions of the rect (0..1, y up).
    Vector2 At(Vector2 fraction) const {
        return origin + axisX * (fraction.x * size.x) + axisY * (fraction.y * size.y);
    }
};

class UiDrawList {
public:
    static std::vector<UiDrawItem> Build();
};

}  // namespace engine
