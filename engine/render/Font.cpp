/*
 * Turns characters into signed distance field glyphs in a shared atlas, from a TrueType file or
 * from the strokes of stb_easy_font. GetGlyph() bakes a character at its first request and caches
 * it: the bake rasterises the shape, measures each pixel's distance to the edge, and has Store()
 * copy the result into the atlas and set the texture coordinates. Metrics and glyph boxes are in
 * em, with y up from the baseline, while bitmaps and atlas rows run downwards. Lookups fill the
 * caches without a lock, so calls on one font must not overlap.
 */
#include "engine/render/Font.h"

// Compiled here, private to this file, so no other library can clash with it.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_easy_font.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/render/GlyphAtlas.h"

namespace engine {

// `info` points into the bytes of `file` instead of copying them, so the two live together and
// `file` must not change after stbtt_InitFont.
struct Font::TrueType {
    std::vector<uint8_t> file;
    stbtt_fontinfo info{};
    float emScale = 0;  // font units to em
};

namespace {

// The stroke font's cell: caps are 7 units tall above the baseline, descenders reach 2 below.
constexpr float kEasyEm = 10.f;
constexpr float kEasyBaseline = 7.f;
constexpr int kEasyScale = 4;  // bitmap pixels per unit

bool IsAscii(uint32_t cp) {
    return cp < 128;
}

// Squared Euclidean distance transform of a sampled function, one dimension (Felzenszwalb and
// Huttenlocher): d[q] = min over p of (q - p)^2 + f[p].
void DistanceTransform1d(const float* f, int n, float* d, int* v, float* z) {
    // v lists the positions whose parabolas form the lower envelope; parabola v[k] is the lowest
    // from z[k] to z[k + 1], which is why z needs n + 1 entries.
    int k = 0;
    v[0] = 0;
    z[0] = -1e20f;
    z[1] = 1e20f;
    for (int q = 1; q < n; ++q) {
        // Where parabola q crosses the last one kept: with f = 0 at positions 0 and 4 that is (16
        // - 0) / 8 = 2, halfway.
        float s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2.f * q - 2.f * v[k]);
        // A crossing at or before the start of the last parabola means that one is nowhere the
        // lowest, so it is dropped. The -1e20 in z[0] ends the loop at the first.
        while (s <= z[k]) {
            --k;
            s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2.f * q - 2.f * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e20f;
    }
    // The second pass still reads f while it writes d, so the two must be separate arrays.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        d[q] = (q - v[k]) * (q - v[k]) + f[v[k]];
    }
}

// In place: grid holds 0 at feature pixels and a large value elsewhere; afterwards the squared
// distance to the nearest feature pixel.
void DistanceTransform2d(std::vector<float>& grid, int w, int h) {
    const int n = std::max(w, h);
    std::vector<float> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    // Squared distances add up by axis, so columns followed by rows give the exact result. For a
    // pixel 3 right of and 4 below the only feature, the columns leave 16 in the feature's column
    // and the row pass makes it 9 + 16 = 25.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = grid[static_cast<size_t>(y) * w + x];
        DistanceTransform1d(f.data(), h, d.data(), v.data(), z.data());
        for (int y = 0; y < h; ++y) grid[static_cast<size_t>(y) * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        float* row = grid.data() + static_cast<size_t>(y) * w;
        std::copy_n(row, w, f.data());
        DistanceTransform1d(f.data(), w, d.data(), v.data(), z.data());
        std::copy_n(d.data(), w, row);
    }
}

}  // namespace

Font::Font(GlyphAtlas& atlas) : atlas_(atlas) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const std::string& path, GlyphAtlas& atlas, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    auto tt = std::make_unique<TrueType>();
    tt->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file under 12 bytes gets offset -1 and so shares the error of an unrecognised format.
    const int offset = tt->file.size() >= 12 ? stbtt_GetFontOffsetForIndex(tt->file.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&tt->info, tt->file.data(), offset)) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font(atlas));
    // Font units times emScale give em: at 2048 units per em, an ascent of 1854 becomes about
    // 0.905.
    tt->emScale = stbtt_ScaleForMappingEmToPixels(&tt->info, 1.f);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&tt->info, &a, &d, &g);
    f->ascent = a * tt->emScale;
    f->descent = d * tt->emScale;
    f->lineGap = g * tt->emScale;
    f->name_ = path;
    f->tt_ = std::move(tt);
    // NaN marks a pair not looked up yet; 0 would not do, as it is a valid kerning.
    f->kern_.assign(128 * 128, std::numeric_limits<float>::quiet_NaN());
    return f;
}

std::unique_ptr<Font> Font::BuiltIn(GlyphAtlas& atlas) {
    // tt_ stays null here, which makes Kerning() return 0 for this font.
    std::unique_ptr<Font> f(new Font(atlas));
    f->builtIn_ = true;
    f->name_ = "built-in";
    f->ascent = 0.8f;
    f->descent = -0.3f;
    f->lineGap = 0.05f;
    return f;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp) {
    if (IsAscii(cp)) {
        if (!asciiBaked_[cp]) {
            ascii_[cp] = Bake(cp);
            asciiBaked_[cp] = true;
        }
        return ascii_[cp];
    }
    if (auto it = others_.find(cp); it != others_.end()) return it->second;
    // Bake() may come back into GetGlyph() for '?', but that goes to the ASCII table, so the map
    // does not change during this insertion.
    return others_.emplace(cp, Bake(cp)).first->second;
}

float Font::Advance(uint32_t cp) {
    if (cp == 0x200B) return 0.f;  // zero-width space
    return GetGlyph(cp).advance;
}

float Font::Kerning(uint32_t left, uint32_t right) {
    if (!tt_) return 0.f;
    if (IsAscii(left) && IsAscii(right)) {
        // One row of 128 per left character: 'A' then 'V' is 65 * 128 + 86 = 8406. Pairs outside
        // ASCII are not cached and ask the font each time.
        float& k = kern_[left * 128 + right];
        if (std::isnan(k))
            k = stbtt_GetCodepointKernAdvance(&tt_->info, static_cast<int>(left),
                                              static_cast<int>(right)) *
                tt_->emScale;
        return k;
    }
    return stbtt_GetCodepointKernAdvance(&tt_->info, static_cast<int>(left),
                                         static_cast<int>(right)) *
           tt_->emScale;
}

bool Font::Store(const std::vector<uint8_t>& sdf, int w, int h, Glyph& g) {
    int x = 0, y = 0;
    // With no room in the atlas g is left untouched, so the callers return a glyph that has its
    // advance but no picture.
    if (!atlas_.Allocate(w, h, x, y)) return false;
    const int ch = atlas_.channels();
    for (int r = 0; r < h; ++r) {
        const uint8_t* src = sdf.data() + static_cast<size_t>(r) * w;
        uint8_t* dst = atlas_.Row(y + r) + x * ch;
        if (ch == 1) {
            std::copy_n(src, w, dst);
        } else {
            // White, with the distance in alpha, beside the icons of an RGBA atlas.
            for (int c = 0; c < w; ++c) {
                std::fill_n(dst + c * ch, ch - 1, uint8_t{255});
                dst[c * ch + ch - 1] = src[c];
            }
        }
    }
    atlas_.MarkDirty(y, y + h);
    // In an atlas 512 wide, a glyph at x = 64 that is 32 wide gets u from 0.125 to 0.1875.
    const float iw = 1.f / atlas_.width(), ih = 1.f / atlas_.height();
    g.u0 = x * iw;
    g.u1 = (x + w) * iw;
    g.v0 = y * ih;  // top row of the glyph
    g.v1 = (y + h) * ih;
    g.visible = true;
    return true;
}

Font::Glyph Font::Bake(uint32_t cp) {
    if (builtIn_) return BakeBuiltIn(cp);
    Glyph g;
    int index = stbtt_FindGlyphIndex(&tt_->info, static_cast<int>(cp));
    // Index 0 means the font lacks the character, and '?' is used instead, sharing its atlas area.
    // '?' itself is exempt, or a font without it would recurse forever.
    if (index == 0 && cp != '?') return GetGlyph('?');
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&tt_->info, index, &advance, &lsb);
    g.advance = advance * tt_->emScale;
    // Coverage at twice the bake size, its distance field, then averaged down: much faster
    // than measuring the outline for every pixel, and as smooth.
    constexpr int kOver = 2;
    const float scale = tt_->emScale * kBakeSize * kOver;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    stbtt_GetGlyphBitmapBox(&tt_->info, index, scale, scale, &bx0, &by0, &bx1, &by1);
    const int bw = bx1 - bx0, bh = by1 - by0;
    if (bw <= 0 || bh <= 0) return g;  // a space
    const int pad = kPadding * kOver;
    // Rounded up to a multiple of kOver so that the averaging below gets whole blocks: 37 becomes
    // 38.
    const int w = (bw + 2 * pad + kOver - 1) / kOver * kOver,
              h = (bh + 2 * pad + kOver - 1) / kOver * kOver;
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * h, 0);
    // The stride w and the start offset place the glyph inside the padded buffer; the empty margin
    // is where the field falls off.
    stbtt_MakeGlyphBitmap(&tt_->info, coverage.data() + static_cast<size_t>(pad) * w + pad, bw, bh,
                          w, scale, scale, index);
    // Larger than the squared distances in a glyph bitmap, yet far below the 1e20 that the
    // transform uses as infinity.
    constexpr float kFar = 1e10f;
    std::vector<float> toInside(coverage.size()), toOutside(coverage.size());
    for (size_t i = 0; i < coverage.size(); ++i) {
        const bool in = coverage[i] >= 128;
        toInside[i] = in ? 0.f : kFar;
        toOutside[i] = in ? kFar : 0.f;
    }
    DistanceTransform2d(toInside, w, h);
    DistanceTransform2d(toOutside, w, h);
    const int ow = w / kOver, oh = h / kOver;
    std::vector<uint8_t> sdf(static_cast<size_t>(ow) * oh);
    for (int oy = 0; oy < oh; ++oy)
        for (int ox = 0; ox < ow; ++ox) {
            // Neighbouring pixels on either side of an edge are 1 apart by their centres, so
            // taking off half a pixel gives +0.5 and -0.5 and puts zero on the edge itself.
            float sum = 0;
            for (int dy = 0; dy < kOver; ++dy)
                for (int dx = 0; dx < kOver; ++dx) {
                    const size_t i = static_cast<size_t>(oy * kOver + dy) * w + ox * kOver + dx;
                    // Positive inside, in high-resolution pixels, measured to the pixel edges.
                    sum += toInside[i] > 0.f ? 0.5f - std::sqrt(toInside[i])
                                             : std::sqrt(toOutside[i]) - 0.5f;
                }
            // One division for the mean of the block, one for the change of scale: a sum of 12 is
            // a mean of 3 and so 1.5 output pixels. Below, the edge maps to 128, and kPadding
            // pixels outside it to 0.
            const float inside = sum / (kOver * kOver) / kOver;  // output pixels
            sdf[static_cast<size_t>(oy) * ow + ox] =
                static_cast<uint8_t>(std::clamp(128.f + inside * (128.f / kPadding), 0.f, 255.f));
        }
    if (!Store(sdf, ow, oh, g)) return g;
    const float left = static_cast<float>(bx0 - pad) / kOver,
                top = static_cast<float>(by0 - pad) / kOver;
    g.x0 = left / kBakeSize;
    g.x1 = (left + ow) / kBakeSize;
    // The sign flips because the bitmap's y grows downwards: a top of -40 lies 40 pixels above the
    // baseline.
    g.y1 = -top / kBakeSize;
    g.y0 = -(top + oh) / kBakeSize;
    return g;
}

Font::Glyph Font::BakeBuiltIn(uint32_t cp) {
    Glyph g;
    // '?' is 63, inside the accepted range, so this goes one level deep at most.
    if (cp < 32 || cp > 126) return GetGlyph('?');
    char text[2] = {static_cast<char>(cp), 0};
    const float widthUnits = static_cast<float>(stb_easy_font_width(text));
    // One unit of spacing is added: a width of 6 gives (6 + 1) / 10 = 0.7 em.
    g.advance = (widthUnits + 1.f) / kEasyEm;
    // A quad is four vertices of 16 bytes, so this holds 270 quads. Being static, it is shared by
    // all fonts.
    static char buffer[64 * 270];
    const int quads = stb_easy_font_print(0, 0, text, nullptr, buffer, sizeof(buffer));
    if (quads == 0) return g;
    // Coverage at kEasyScale pixels per unit, then a distance field reaching kPadding pixels.
    const int pad = kPadding;
    const int w = static_cast<int>(widthUnits + 1) * kEasyScale + 2 * pad;
    const int h = static_cast<int>(kEasyEm) * kEasyScale + 2 * pad;
    std::vector<uint8_t> inside(static_cast<size_t>(w) * h, 0);
    for (int q = 0; q < quads; ++q) {
        const float* v = reinterpret_cast<const float*>(buffer + q * 4 * 16);
        // The smallest box around the four corners, whatever order they come in.
        float x0 = v[0], y0 = v[1], x1 = v[0], y1 = v[1];
        for (int k = 1; k < 4; ++k) {
            const float* p = reinterpret_cast<const float*>(buffer + (q * 4 + k) * 16);
            x0 = std::min(x0, p[0]);
            x1 = std::max(x1, p[0]);
            y0 = std::min(y0, p[1]);
            y1 = std::max(y1, p[1]);
        }
        for (int py = static_cast<int>(y0 * kEasyScale); py < static_cast<int>(y1 * kEasyScale);
             ++py)
            for (int px = static_cast<int>(x0 * kEasyScale); px < static_cast<int>(x1 * kEasyScale);
                 ++px) {
                const int bx = px + pad, by = py + pad;
                if (bx >= 0 && bx < w && by >= 0 && by < h)
                    inside[static_cast<size_t>(by) * w + bx] = 1;
            }
    }
    std::vector<uint8_t> sdf(inside.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool in = inside[static_cast<size_t>(y) * w + x];
            // Distances are capped at pad, where the byte value reaches its limit anyway, so
            // searching a window of that radius is enough.
            float best = static_cast<float>(pad);
            for (int dy = -pad; dy <= pad; ++dy)
                for (int dx = -pad; dx <= pad; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    // Positions beyond the bitmap count as the same side as the pixel, so the
                    // border is not taken for an edge.
                    const bool other = sx >= 0 && sx < w && sy >= 0 && sy < h
                                           ? inside[static_cast<size_t>(sy) * w + sx] != in
                                           : in;
                    if (other)
                        best =
                            std::min(best, std::sqrt(static_cast<float>(dx * dx + dy * dy)) - 0.5f);
                }
            const float signedDist = in ? best : -best;
            sdf[static_cast<size_t>(y) * w + x] =
                static_cast<uint8_t>(std::clamp(128.f + signedDist * (128.f / pad), 0.f, 255.f));
        }
    if (!Store(sdf, w, h, g)) return g;
    // Bitmap pixel (0, 0) is unit (-pad / scale) left of and above the cell's top.
    const float unitsPerPx = 1.f / kEasyScale;
    g.x0 = (-pad * unitsPerPx) / kEasyEm;
    g.x1 = ((w - pad) * unitsPerPx) / kEasyEm;
    // Without the padding the box would run from 0.7 em above the baseline to 0.3 em below it; the
    // padding widens it by the same margin the bitmap has.
    g.y1 = (kEasyBaseline + pad * unitsPerPx) / kEasyEm;
    g.y0 = (kEasyBaseline - (h - pad) * unitsPerPx) / kEasyEm;
    return g;
}

}  // namespace engine
