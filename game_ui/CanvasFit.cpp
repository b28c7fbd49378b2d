/*
 * Sets the canvas to scale by width or by height, from the screen's shape, on waking and on
 * updates.
 */
#include "game_ui/CanvasFit.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

float CanvasFit::MatchFor(int width, int height) {
    if (width <= 0 || height <= 0) return 0.5f;
    const engine::Vector2 ref = engine::Canvas::kReferenceResolution;
    // Cross-multiplied to avoid dividing: 1080 x 2400 gives 2073600 < 2592000, so 0; equal shapes
    // give 1.
    return static_cast<float>(width) * ref.y < static_cast<float>(height) * ref.x ? 0.f : 1.f;
}

void CanvasFit::Apply() {
    if (auto* canvas = GetComponent<engine::Canvas>()) {
        const float match = MatchFor(engine::Screen::width(), engine::Screen::height());
        if (canvas->matchWidthOrHeight != match) canvas->matchWidthOrHeight = match;
    }
}
