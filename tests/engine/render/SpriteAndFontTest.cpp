// The procedural sprite table and the fonts, rasterised into their atlases without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/SpriteArt.h"
#include "engine/ui/SpriteCatalog.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Opaque pixels of an atlas region.
int Covered(GlyphAtlas& atlas, float u0, float v0, float u1, float v1) {
    int n = 0;
    // Texture coordinates run from 0 to 1 over the atlas, so 0.25 of a 1024 wide atlas is texel
    // 256. The end texels are left out of the count.
    const int x0 = static_cast<int>(u0 * atlas.width()), x1 = static_cast<int>(u1 * atlas.width());
    const int y0 = static_cast<int>(v0 * atlas.height()),
              y1 = static_cast<int>(v1 * atlas.height());
    // Reads the last channel of a texel, which is alpha in a four-channel atlas and the sole value
    // in a one-channel one, so sprites and glyphs can share this helper.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (atlas.Row(y)[x * atlas.channels() + atlas.channels() - 1] > 128) ++n;
    return n;
}

// A pixel source that draws a square of `grey` in the middle half, over transparency.
SpriteArt::PixelSource Square(uint8_t grey) {
    // The grey is captured by value because the function outlives this call. The buffer it is
    // given must hold size x size x 4 bytes.
    return [grey](int size, uint8_t* rgba) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // For a size of 64 this is 16 to 47 both ways, a quarter of the area.
                const bool in =
                    x >= size / 4 && x < size * 3 / 4 && y >= size / 4 && y < size * 3 / 4;
                uint8_t* p = rgba + (static_cast<size_t>(y) * size + x) * 4;
                // The grey is written under the transparent texels as well, so a byte-by-byte
                // comparison covers those too.
                p[0] = p[1] = p[2] = grey;
                p[3] = in ? 255 : 0;
            }
    };
}

// Top-left texel of a sprite's atlas cell.
int CellX(const GlyphAtlas& atlas, const SpriteTable::Sprite& s) {
    // Takes u0 to be the middle of the first texel: 256.5 / 1024 gives 256. Rounding absorbs the
    // small error of the float product.
    return static_cast<int>(std::lround(s.u0 * atlas.width() - 0.5f));
}
int CellY(const GlyphAtlas& atlas, const SpriteTable::Sprite& s) {
    return static_cast<int>(std::lround(s.v0 * atlas.height() - 0.5f));
}

TEST(SpriteTable, EveryShapeIsKnownAndInTheCatalog) {
    testsupport::TestEngine t;
    SpriteTable::RegisterCatalog();
    GlyphAtlas atlas(1024, 1024, 4);
    SpriteTable table(atlas);
    const auto names = SpriteTable::Names();
    // An exact count, so adding or removing a shape means changing this number.
    EXPECT_EQ(names.size(), 10u) << "the engine draws shapes only";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto info = SpriteCatalog::Find(name);
        ASSERT_TRUE(info);
        EXPECT_GT(info->width, 0.f);
        const SpriteTable::Sprite* s = table.Find(name);
        ASSERT_NE(s, nullptr);
        // Shapes are told apart from registered icons by their kind.
        EXPECT_NE(s->kind, SpriteTable::Kind::Icon);
    }
    EXPECT_EQ(table.Find("no such sprite"), nullptr);
    const auto rounded = SpriteCatalog::Find("rounded");
    ASSERT_TRUE(rounded);
    EXPECT_FLOAT_EQ(rounded->borderLeft, 24.f);  // a sliced sprite keeps its corners
}

TEST(SpriteTable, RegisteredIconsLandInTheAtlasAsDrawnInNameOrder) {
    testsupport::TestEngine t;
    GlyphAtlas atlas(1024, 1024, 4);
    SpriteTable table(atlas);
    // Registered in reverse of name order, and after the table was made, so the order and the
    // presence of both depend on the sync.
    ASSERT_TRUE(SpriteArt::RegisterIcon("b_icon", Square(200)));
    ASSERT_TRUE(SpriteArt::RegisterIcon("a_icon", Square(90)));
    table.Sync();
    const SpriteTable::Sprite* a = table.Find("a_icon");
    const SpriteTable::Sprite* b = table.Find("b_icon");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->kind, SpriteTable::Kind::Icon);
    // Folds row and column into one number in reading order. The factor must exceed the atlas
    // width, as 10000 does 1024: a cell at (300, 0) gives 300 and one at (0, 300) gives 3000000.
    EXPECT_LT(CellX(atlas, *a) + CellY(atlas, *a) * 10000,
              CellX(atlas, *b) + CellY(atlas, *b) * 10000)
        << "a_icon is rasterised first, whatever the order of registration";

    // Every texel of the cell is the source's, rows in order.
    const int n = SpriteTable::kIconPixels;
    std::vector<uint8_t> expected(static_cast<size_t>(n) * n * 4);
    // Draws the same source directly, to compare with what reached the atlas.
    Square(90)(n, expected.data());
    int differing = 0;
    // Here c counts bytes, four to a texel, which is why CellX is multiplied by 4. Differences are
    // totalled so that a bad cell gives one failure and not thousands.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n * 4; ++c)
            if (atlas.Row(CellY(atlas, *a) + r)[CellX(atlas, *a) * 4 + c] !=
                expected[static_cast<size_t>(r) * n * 4 + c])
                ++differing;
    EXPECT_EQ(differing, 0);
    // The square fills about a quarter of the cell; a fifth leaves room for edge texels lost to
    // rounding.
    EXPECT_GT(Covered(atlas, b->u0, b->v0, b->u1, b->v1), n * n / 5);

    // Art registered later is picked up by the next sync, after what is there.
    ASSERT_TRUE(SpriteArt::RegisterIcon("0_late", Square(30)));
    table.Sync();
    const SpriteTable::Sprite* late = table.Find("0_late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->kind, SpriteTable::Kind::Icon);
    // The name sorts before a_icon, yet it must not take that icon's cell. a is used again without
    // a new Find, so the table has to keep its entry valid across a sync.
    EXPECT_NE(CellX(atlas, *late) + CellY(atlas, *late) * 10000,
              CellX(atlas, *a) + CellY(atlas, *a) * 10000);
}

TEST(Fonts, BakeGlyphsFromDejaVuOrTheBuiltInFont) {
    // One channel is enough for glyphs, and both fonts bake into this same atlas.
    GlyphAtlas atlas(1024, 1024, 1);
    std::string error;
    auto dejavu = Font::Open(UiRenderer::kDefaultFont, atlas, error);
    ASSERT_TRUE(dejavu) << error;
    auto builtIn = Font::BuiltIn(atlas);
    for (Font* f : {dejavu.get(), builtIn.get()}) {
        SCOPED_TRACE(f->name());
        const Font::Glyph& a = f->GetGlyph('A');
        ASSERT_TRUE(a.visible);
        EXPECT_GT(a.advance, 0.3f);
        EXPECT_GT(a.y1, 0.5f);  // rises above the baseline
        EXPECT_GT(Covered(atlas, a.u0, a.v0, a.u1, a.v1), 50);
        // A space draws nothing but must still move the pen on.
        EXPECT_FALSE(f->GetGlyph(' ').visible);
        EXPECT_GT(f->Advance(' '), 0.f);
        // A character the font lacks draws as '?'.
        EXPECT_EQ(f->GetGlyph(0x10FFFD).u0, f->GetGlyph('?').u0);
    }
    // A failed open returns nothing and puts the reason in error, replacing whatever was there.
    EXPECT_FALSE(Font::Open("/nonexistent/font.ttf", atlas, error));
    EXPECT_EQ(error, "cannot open /nonexistent/font.ttf");
    // A plain text file usually present on Linux: it can be opened, so the failure has to come
    // from checking the format.
    EXPECT_FALSE(Font::Open("/etc/hostname", atlas, error));
    EXPECT_NE(error.find("is not a TrueType font"), std::string::npos);
}

}  // namespace
