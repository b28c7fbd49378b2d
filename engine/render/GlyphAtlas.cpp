/*
 * Packs blocks left to right on shelves and tracks the changed rows as one span. Allocate only
 * reserves space: the caller writes the pixels through Row and then calls MarkDirty.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>

namespace engine {

GlyphAtlas::GlyphAtlas(int width, int height, int channels)
    : width_(width),
      height_(height),
      channels_(channels),
      pixels_(static_cast<size_t>(width) * height * channels, 0) {}

bool GlyphAtlas::Allocate(int w, int h, int& x, int& y) {
    if (w + 2 > width_ || h + 2 > height_) return false;
    // A block 20 high on the shelf at y 1 puts the next shelf at 22, one gutter row between.
    // Closed shelves are never revisited.
    if (shelfX_ + w + 1 > width_) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > height_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

void GlyphAtlas::MarkDirty(int y0, int y1) {
    // The gutter rows around a block are uploaded with it: filtering reads them.
    y0 = std::max(0, y0 - 1);
    y1 = std::min(height_, y1 + 1);
    if (dirty0_ >= dirty1_) {
        dirty0_ = y0;
        dirty1_ = y1;
    } else {
        // Separate changes merge into one span, including the untouched rows between them.
        dirty0_ = std::min(dirty0_, y0);
        dirty1_ = std::max(dirty1_, y1);
    }
}

bool GlyphAtlas::TakeDirty(int& y0, int& y1) {
    if (dirty0_ >= dirty1_) return false;
    y0 = dirty0_;
    y1 = dirty1_;
    dirty0_ = dirty1_ = 0;
    return true;
}

}  // namespace engine
