// Placing text in a rect: wrapping, alignment, truncation and best fit. Most cases use a fixture
// font with round numbers (every character half an em wide) so positions are exact; one runs
// on DejaVu Sans through stb_truetype.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextLayout.h"
#include "engine/render/UiRenderer.h"

using namespace engine;

namespace {

// Metrics are in ems, so they scale with the font size: at size 10 a character is 5 wide and a
// line is (0.8 + 0.2) * 10 = 10 high, with no gap between lines.
class HalfEmFont : public FontMetrics {
public:
    HalfEmFont() {
        ascent = 0.8f;
        descent = -0.2f;
        lineGap = 0.f;
    }
    float Advance(uint32_t cp) override { return cp == 0x200B ? 0.f : 0.5f; }
    float Kerning(uint32_t, uint32_t) override { return 0.f; }
};

// Rebuilds the lines from the glyphs by starting a new string whenever the baseline changes. The
// impossible first baseline makes the first glyph open a line, so back() has something to add to.
// A line without glyphs gives no entry, and the cast to char suits ASCII text.
std::vector<std::string> Lines(const TextLayoutResult& r) {
    std::vector<std::string> out;
    float baseline = 1e9f;
    for (const LaidOutGlyph& g : r.glyphs) {
        if (g.baseline != baseline) {
            out.emplace_back();
            baseline = g.baseline;
        }
        out.back() += static_cast<char>(g.codepoint);
    }
    return out;
}

struct WrapCase {
    const char* name;
    const char* text;
    float width;
    bool wrap;
    std::vector<std::string> lines;
};

TEST(TextLayout, BreaksLines) {
    // Size 10: each character is 5 wide.
    const WrapCase cases[] = {
        {"fits on one line", "ab cd", 25, true, {"ab cd"}},
        {"wraps at the last space", "ab cd ef", 30, true, {"ab cd", "ef"}},
        {"a long word breaks between characters", "abcdefgh", 20, true, {"abcd", "efgh"}},
        {"newlines always break", "ab\ncd", 100, true, {"ab", "cd"}},
        {"without wrapping only newlines break", "ab cd ef gh", 10, false, {"ab cd ef gh"}},
        {"the space at a break is dropped", "abc def", 20, true, {"abc", "def"}},
        {"a word after a long one", "abcdef g", 20, true, {"abcd", "ef g"}},
    };
    HalfEmFont font;
    TextLayout layout;
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayoutSettings s;
        s.width = c.width;
        // Tall enough that no case loses a line to truncation; width and wrap alone decide the
        // result.
        s.height = 1000;
        s.fontSize = 10;
        s.wrap = c.wrap;
        TextLayoutResult r;
        layout.Layout(font, c.text, s, r);
        EXPECT_EQ(Lines(r), c.lines);
        EXPECT_EQ(r.lineCount, static_cast<int>(c.lines.size()));
    }
}

// Alignment runs from 0 (left, bottom) to 1 (right, top), and y grows upward. At the top the
// baseline is 50 - 8 = 42; in the middle the line's bottom is at (50 - 10) / 2 = 20 and the
// descent of 2 puts the baseline at 22. Centred, x is (100 - 20) / 2 = 40.
TEST(TextLayout, AlignsInsideTheRect) {
    HalfEmFont font;
    TextLayout layout;
    struct Case {
        float h, v;
        float x, baseline;  // first glyph
    };
    // "abcd" at size 10 is 20 wide and one 10-high line (ascent 8) in a 100 x 50 rect.
    const Case cases[] = {
        {0, 1, 0, 42}, {0.5f, 1, 40, 42}, {1, 1, 80, 42}, {0, 0.5f, 0, 22}, {0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        TextLayoutSettings s;
        s.width = 100;
        s.height = 50;
        s.fontSize = 10;
        s.horizontalAlignment = c.h;
        s.verticalAlignment = c.v;
        TextLayoutResult r;
        layout.Layout(font, "abcd", s, r);
        ASSERT_EQ(r.glyphs.size(), 4u);
        EXPECT_FLOAT_EQ(r.glyphs[0].x, c.x);
        EXPECT_FLOAT_EQ(r.glyphs[0].baseline, c.baseline);
        EXPECT_FLOAT_EQ(r.width, 20);
        EXPECT_FLOAT_EQ(r.endX, c.x + 20);
    }
    // Line spacing 2: the second line is two line heights lower.
    TextLayoutSettings s;
    s.width = 100;
    s.height = 100;
    s.fontSize = 10;
    s.lineSpacing = 2;
    TextLayoutResult r;
    layout.Layout(font, "a\nb", s, r);
    ASSERT_EQ(r.glyphs.size(), 2u);
    // The first baseline is the larger one, since y grows upward.
    EXPECT_FLOAT_EQ(r.glyphs[0].baseline - r.glyphs[1].baseline, 20);
}

TEST(TextLayout, TruncatesLinesThatDoNotFitButKeepsTheFirst) {
    HalfEmFont font;
    TextLayout layout;
    TextLayoutSettings s;
    s.width = 10;   // two characters a line
    s.height = 25;  // two and a half lines of 10
    s.fontSize = 10;
    TextLayoutResult r;
    layout.Layout(font, "aabbccdd", s, r);
    EXPECT_EQ(Lines(r), (std::vector<std::string>{"aa", "bb"}));
    // The calls before this rely on truncation being on by default. Without it all four lines
    // stay, though they need 40 of height and have 25.
    s.truncate = false;
    layout.Layout(font, "aabbccdd", s, r);
    EXPECT_EQ(r.lineCount, 4);
    s.truncate = true;
    // Less than one line's height, yet the first line has to remain, so a small box does not end
    // up blank.
    s.height = 3;
    layout.Layout(font, "aabb", s, r);
    EXPECT_EQ(Lines(r), (std::vector<std::string>{"aa"}));
}

// Size 30 for "ab ab" comes from the height: a character is 15 wide, the whole text 75 and too
// wide for 50, so it wraps into two lines of 30, which fill 60 exactly. Size 31 would need 62.
TEST(TextLayout, BestFitPicksTheLargestSizeThatFits) {
    HalfEmFont font;
    TextLayout layout;
    struct Case {
        const char* text;
        float width, height;
        int min, max;
        float size;
    };
    const Case cases[] = {
        {"abcd", 100, 100, 10, 40, 40},    // everything fits: the largest
        {"abcd", 40, 100, 10, 40, 20},     // 4 characters of 10 (size 20) in 40
        {"ab ab", 50, 60, 10, 40, 30},     // wrapped into two lines above 20, up to 2 x 30 high
        {"abcdefgh", 10, 10, 10, 40, 10},  // nothing fits: the smallest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayoutSettings s;
        s.width = c.width;
        s.height = c.height;
        s.bestFit = true;
        s.minSize = c.min;
        s.maxSize = c.max;
        TextLayoutResult r;
        layout.Layout(font, c.text, s, r);
        EXPECT_FLOAT_EQ(r.fontSize, c.size);
    }
}

TEST(TextLayout, DecodesUtf8AndGivesZeroWidthSpaceNoWidth) {
    std::vector<uint32_t> cps;
    // One character each of one, two, three and four bytes.
    TextLayout::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", cps);
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F600}));
    // The lead byte C3 is replaced alone and the x after it survives. FF cannot start a character,
    // and the cut-off pair E2 82 gives one replacement for each byte. The second call also shows
    // that the output is replaced, not added to.
    TextLayout::DecodeUtf8("\xC3x\xFF\xE2\x82", cps);  // broken sequences become U+FFFD
    EXPECT_EQ(cps, (std::vector<uint32_t>{0xFFFD, 'x', 0xFFFD, 0xFFFD, 0xFFFD}));

    HalfEmFont font;
    TextLayout layout;
    TextLayoutSettings s;
    s.width = 100;
    s.height = 100;
    s.fontSize = 10;
    s.horizontalAlignment = 0.5f;
    TextLayoutResult r;
    layout.Layout(font, "\xE2\x80\x8B", s, r);  // an empty input field's display text
    // With no width, the centred line both starts and ends at the middle of 100, which gives an
    // empty field a place for its caret.
    EXPECT_FLOAT_EQ(r.endX, 50);
}

TEST(TextLayout, MeasuresDejaVuSans) {
    GlyphAtlas atlas(512, 512, 1);
    std::string error;
    auto font = Font::Open(UiRenderer::kDefaultFont, atlas, error);
    ASSERT_TRUE(font) << error;
    EXPECT_GT(font->ascent, 0.7f);
    EXPECT_LT(font->descent, -0.1f);
    // Shows that advances come from the real font file: in a proportional face the two letters
    // differ widely.
    EXPECT_GT(font->Advance('W'), 2 * font->Advance('i'));
    TextLayout layout;
    TextLayoutSettings s;
    s.width = 400;
    s.height = 60;
    s.bestFit = true;
    s.minSize = 10;
    s.maxSize = 200;
    TextLayoutResult r;
    layout.Layout(*font, "SCORE 1234", s, r);
    EXPECT_LE(r.width, 400.f);
    EXPECT_LE(r.height, 60.f);
    // The fit has to grow well past the minimum of 10; the two checks above would also hold for
    // text that stayed tiny.
    EXPECT_GT(r.fontSize, 30.f);
}

}  // namespace
