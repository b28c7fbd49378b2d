#pragma once
// A font for interface text: metrics in em units (1 em = the font size) and signed-distance-field
// glyphs rasterised into a shared atlas the first time each character is drawn, so that one
// bake serves every size. In an RGBA atlas a glyph is white with its distance in alpha. TrueType
// files go through stb_truetype; the built-in fallback is a small stroke font for when no font file
// can be read.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GlyphAtlas;

// What text layout needs to know about a font.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // Em units.
    virtual float Advance(uint32_t codepoint) = 0;
    virtual float Kerning(uint32_t left, uint32_t right) = 0;
    float ascent = 0.8f, descent = -0.2f, lineGap = 0.f;  // em; descent is negative
    float lineHeight() const { return ascent - descent + lineGap; }
};

class Font final : public FontMetrics {
public:
    // Pixels per em of the baked distance fields, and how far (pixels) they reach outside.
    static constexpr int kBakeSize = 40;
    static constexpr int kPadding = 5;

    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad around the pen, em, y up
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
        float advance = 0;
        bool visible = false;  // false for spaces (and glyphs the atlas had no room for)
    };

    // Null with `error` set when the file cannot be read or is not a font.
    static std::unique_ptr<Font> Open(const std::string& path, GlyphAtlas& atlas,
                                      std::string& error);
    static std::unique_ptr<Font> BuiltIn(GlyphAtlas& atlas);
    ~Font() override;

    bool builtIn() const { return builtIn_; }
    const std::string& name() const { return name_; }
    // Characters the font lacks come out as '?'.
    const Glyph& GetGlyph(uint32_t codepoint);

    float Advance(uint32_t codepoint) override;
    float Kerning(uint32_t left, uint32_t right) override;

private:
    struct TrueType;
    explicit Font(GlyphAtlas& atlas);
    Glyph Bake(uint32_t codepoint);
    Glyph BakeBuiltIn(uint32_t codepoint);
    bool Store(const std::vector<uint8_t>& sdf, int w, int h, Glyph& g);

    GlyphAtlas& atlas_;
    std::unique_ptr<TrueType> tt_;
    bool builtIn_ = false;
    std::string name_;
    std::array<Glyph, 128> ascii_{};
    std::array<bool, 128> asciiBaked_{};
    std::unordered_map<uint32_t, Glyph> others_;
    std::vector<float> kern_;  // ASCII pairs, NaN until asked
};

}  // namespace engine
