#pragma once
// Drawing on top of the whole frame, for layers that are not part of any scene (the simulated
// phone's ad views, say). Coordinates are screen pixels with the origin at the bottom left, as
// engine::ScreenRect. Shapes and texts go into the interface's single draw, after everything else.
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/platform/Screen.h"

namespace engine {

enum class PointerPhase { Down, Move, Up };

class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // A rectangle with corners of `radius` pixels (clamped to half the shorter side).
    virtual void FillRect(const ScreenRect& rect, const Color& color, float radius = 0) = 0;
    // `text` laid out in `rect` at `size` pixels; alignments are 0 (left / bottom) to 1. Wraps
    // at the rect's width.
    virtual void Text(std::string_view text, const ScreenRect& rect, float size, const Color& color,
                      float horizontalAlignment = 0.5f, float verticalAlignment = 0.5f,
                      bool bold = false) = 0;
};

}  // namespace engine
