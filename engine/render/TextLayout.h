#pragma once
// Places the characters of a UTF-8 text inside a rectangle: line breaks at '\n', word wrapping
// (a word longer than the line breaks between characters), alignment, line spacing, truncation
// of lines that do not fit and best-fit sizing. Units are the caller's (canvas units for the
// interface); y is up, (0, 0) the rect's lower-left corner. A line that does not fit in the
// height is dropped, except the first, so a label never disappears for being a little small.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class FontMetrics;

struct TextLayoutSettings {
    float width = 0, height = 0;
    float fontSize = 14;
    float horizontalAlignment = 0;  // 0 left, 0.5 centre, 1 right
    float verticalAlignment = 1;    // 0 bottom, 0.5 middle, 1 top
    bool wrap = true;
    bool truncate = true;
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
    float lineSpacing = 1.f;
};

struct LaidOutGlyph {
    uint32_t codepoint;
    float x, baseline;  // pen position
};

struct TextLayoutResult {
    std::vector<LaidOutGlyph> glyphs;
    float fontSize = 0;
    int lineCount = 0;
    float width = 0;   // widest line
    float height = 0;  // lines * line height
    // Pen position after the last character (where a caret goes) and its line's baseline.
    float endX = 0, endBaseline = 0;
};

class TextLayout {
public:
    // Reuses its buffers: a steady text allocates nothing.
    void Layout(FontMetrics& font, std::string_view text, const TextLayoutSettings& s,
                TextLayoutResult& out);

    static void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

private:
    struct Line {
        size_t begin, end;  // codepoints [begin, end)
        float width;
    };
    // Breaks into lines at `size`; false when a line is wider than the rect (best fit).
    bool Break(FontMetrics& font, float size, const TextLayoutSettings& s);
    bool Fits(FontMetrics& font, float size, const TextLayoutSettings& s);

    std::vector<uint32_t> cps_;
    std::vector<Line> lines_;
};

}  // namespace engine
