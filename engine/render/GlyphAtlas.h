#pragma once
// A single-channel texture image that glyphs (and icons) are packed into, shelf by shelf, as
// they are first needed. The renderer uploads the rows that changed before drawing.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class GlyphAtlas {
public:
    GlyphAtlas(int width, int height, int channels);

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_ * channels_; }

    // Reserves a w x h block with a 1-pixel gutter; false when the atlas is full.
    bool Allocate(int w, int h, int& x, int& y);

    // Rows changed since the last TakeDirty: [begin, end). Empty when begin >= end.
    void MarkDirty(int y0, int y1);
    bool TakeDirty(int& y0, int& y1);

private:
    int width_, height_, channels_;
    std::vector<uint8_t> pixels_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    int dirty0_ = 0, dirty1_ = 0;
};

}  // namespace engine
