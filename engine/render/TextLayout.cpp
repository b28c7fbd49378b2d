/*
 * Turns text into positioned glyphs in stages: DecodeUtf8 fills cps_, Break cuts cps_ into lines_
 * for one font size, and Layout aligns those lines and emits a pen position per codepoint. Break
 * reads whatever cps_ holds, so decoding has to come first. With best fit, Layout probes sizes
 * through Fits and each probe overwrites lines_, so the Break after the search rebuilds them for
 * the chosen size. Both buffers belong to the object, so one instance can serve only one call at a
 * time.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"

namespace engine {

void TextLayout::DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 || (c >> 4) == 14 || (c >> 3) == 30) {
            // The lead byte gives the length, and the mask keeps its payload bits. E2 82 AC has n
            // = 3 and mask 0x0F, and cp goes 0x2, 0x82, 0x20AC.
            n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            if (i + n <= s.size()) {
                cp = c & (0x7F >> n);
                bool ok = true;
                for (size_t k = 1; k < n; ++k) {
                    const auto d = static_cast<unsigned char>(s[i + k]);
                    if ((d >> 6) != 2) {
                        ok = false;
                        // Resume at the byte that broke the sequence, so C3 41 yields U+FFFD and
                        // then 'A'. k is at least 1, so the loop still advances.
                        n = k;
                        break;
                    }
                    cp = (cp << 6) | (d & 0x3F);
                }
                if (!ok) cp = 0xFFFD;
            } else {
                n = 1;
            }
        }
        out.push_back(cp);
        i += n;
    }
}

bool TextLayout::Break(FontMetrics& font, float size, const TextLayoutSettings& s) {
    lines_.clear();
    bool fits = true;
    size_t begin = 0;
    float width = 0;
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < cps_.size(); ++i) {
        const uint32_t cp = cps_[i];
        if (cp == '\n') {
            lines_.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            lastSpace = SIZE_MAX;
            prev = 0;
            continue;
        }
        const float advance = (font.Advance(cp) + (prev ? font.Kerning(prev, cp) : 0.f)) * size;
        // A line takes at least one character (i > begin), however narrow the rect; without that
        // the retry below would never end. A space never starts a wrap.
        if (s.wrap && cp != ' ' && width + advance > s.width + 1e-3f && i > begin) {
            if (lastSpace != SIZE_MAX) {
                lines_.push_back({begin, lastSpace, widthAtSpace});
                // Continue after the space with the rest of the word.
                begin = lastSpace + 1;
                // Measured afresh, because the kerning across the break no longer applies.
                width = 0;
                for (size_t k = begin; k < i; ++k)
                    width += (font.Advance(cps_[k]) +
                              (k > begin ? font.Kerning(cps_[k - 1], cps_[k]) : 0.f)) *
                             size;
            } else {
                fits = false;  // a word wider than the line
                lines_.push_back({begin, i, width});
                begin = i;
                width = 0;
            }
            lastSpace = SIZE_MAX;
            prev = begin < i ? cps_[i - 1] : 0;
            i -= 1;  // place this character again on the new line
            continue;
        }
        if (cp == ' ') {
            lastSpace = i;
            // The width before the space, so a line broken here is aligned without it.
            widthAtSpace = width;
        }
        width += advance;
        prev = cp;
    }
    // Pushed even for empty text, so lines_ is never empty and Layout can rely on a first line.
    lines_.push_back({begin, cps_.size(), width});
    if (!s.wrap)
        for (const Line& l : lines_)
            if (l.width > s.width + 1e-3f) fits = false;
    return fits;
}

bool TextLayout::Fits(FontMetrics& font, float size, const TextLayoutSettings& s) {
    const bool wide = Break(font, size, s);
    const float lineH = font.lineHeight() * size * s.lineSpacing;
    return wide && lines_.size() * lineH <= s.height + 1e-3f;
}

void TextLayout::Layout(FontMetrics& font, std::string_view text, const TextLayoutSettings& s,
                        TextLayoutResult& out) {
    out.glyphs.clear();
    DecodeUtf8(text, cps_);
    float size = std::max(0.f, s.fontSize);
    if (s.bestFit) {
        // Binary search for the largest whole size that fits; fontSize is ignored. With 10 to 40
        // it tries 25, then 32 or 17. If nothing fits, best stays at the minimum.
        int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(lo, s.maxSize);
        int best = lo;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (Fits(font, static_cast<float>(mid), s)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best);
    }
    Break(font, size, s);
    out.fontSize = size;
    const float lineH = font.lineHeight() * size * s.lineSpacing;
    size_t count = lines_.size();
    if (s.truncate && lineH > 0) {
        const auto fit = static_cast<size_t>(std::floor((s.height + 1e-3f) / lineH));
        // A height of 50 with lines of 20 keeps 2 lines; a height of 10 gives 0, which is raised
        // to 1.
        count = std::clamp<size_t>(fit, 1, count);
    }
    out.lineCount = static_cast<int>(count);
    out.height = count * lineH;
    out.width = 0;
    // For a height of 100 and a block of 40, the top is at 100, 70 or 40 for top, middle or bottom
    // alignment.
    const float blockTop =
        s.verticalAlignment * s.height + (1.f - s.verticalAlignment) * out.height;
    // Lines of the block are centred on their ascent-descent box within the line height.
    const float firstBaseline = blockTop - (lineH - font.lineHeight() * size) * 0.5f -
                                font.ascent * size - font.lineGap * size * 0.5f;
    out.endX = s.horizontalAlignment * s.width;
    out.endBaseline = firstBaseline;
    for (size_t li = 0; li < count; ++li) {
        const Line& l = lines_[li];
        out.width = std::max(out.width, l.width);
        const float baseline = firstBaseline - li * lineH;
        float x = s.horizontalAlignment * (s.width - l.width);
        uint32_t prev = 0;
        for (size_t i = l.begin; i < l.end; ++i) {
            const uint32_t cp = cps_[i];
            if (prev) x += font.Kerning(prev, cp) * size;
            out.glyphs.push_back({cp, x, baseline});
            x += font.Advance(cp) * size;
            prev = cp;
        }
        out.endX = x;
        out.endBaseline = baseline;
    }
}

}  // namespace engine
