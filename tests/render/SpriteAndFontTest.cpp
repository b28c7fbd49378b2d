// The procedural sprite table and the fonts, rasterised into their atlases without a window.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/SpriteCatalog.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Opaque pixels of an atlas region.
int Covered(GlyphAtlas& atlas, float u0, float v0, float u1, float v1) {
    int n = 0;
    // The corners are fractions of the atlas size, so multiplying gives pixel edges: 0.25 of 1024
    // is column 256. The cast rounds down, and the loops leave out the far edge.
    const int x0 = static_cast<int>(u0 * atlas.width()), x1 = static_cast<int>(u1 * atlas.width());
    const int y0 = static_cast<int>(v0 * atlas.height()),
              y1 = static_cast<int>(v1 * atlas.height());
    // The last channel of each pixel decides: for four channels that is the byte at x * 4 + 3, and
    // for the one-channel font atlas it is the only byte, at x.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (atlas.Row(y)[x * atlas.channels() + atlas.channels() - 1] > 128) ++n;
    return n;
}

TEST(SpriteTable, EveryNamedSpriteDrawsAndIsInTheCatalog) {
    testsupport::TestEngine t;
    SpriteTable::RegisterCatalog();
    GlyphAtlas atlas(1024, 1024, 4);
    SpriteTable table(atlas);
    const auto names = SpriteTable::Names();
    EXPECT_GT(names.size(), 40u);
    const int cell = SpriteTable::kIconPixels * SpriteTable::kIconPixels;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto info = SpriteCatalog::Find(name);
        ASSERT_TRUE(info);
        EXPECT_GT(info->width, 0.f);
        const SpriteTable::Sprite* s = table.Find(name);
        ASSERT_NE(s, nullptr);
        // The coverage limits below are worked out for an icon's cell, so sprites of other kinds
        // stop here.
        if (s->kind != SpriteTable::Kind::Icon) continue;
        // An icon is a shape, neither empty nor a filled square.
        const int covered = Covered(atlas, s->u0, s->v0, s->u1, s->v1);
        // Both limits are integer fractions of the cell's area. For a cell 64 pixels wide, the
        // 4096 pixels would need more than 204 and fewer than 3686 covered.
        EXPECT_GT(covered, cell / 20);
        EXPECT_LT(covered, cell * 9 / 10);
    }
    EXPECT_EQ(table.Find("no such sprite"), nullptr);
    const auto rounded = SpriteCatalog::Find("rounded");
    ASSERT_TRUE(rounded);
    EXPECT_FLOAT_EQ(rounded->borderLeft, 24.f);  // a sliced sprite keeps its corners
}

TEST(Fonts, BakeGlyphsFromDejaVuOrTheBuiltInFont) {
    // Both fonts bake into this one atlas, and one channel is enough to hold how much of each
    // pixel a glyph covers.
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
        EXPECT_FALSE(f->GetGlyph(' ').visible);
        // A space draws nothing but must still move the pen, or words would run together.
        EXPECT_GT(f->Advance(' '), 0.f);
        // A character the font lacks draws as '?'.
        EXPECT_EQ(f->GetGlyph(0x10FFFD).u0, f->GetGlyph('?').u0);
    }
    EXPECT_FALSE(Font::Open("/nonexistent/font.ttf", atlas, error));
    EXPECT_EQ(error, "cannot open /nonexistent/font.ttf");
    // This file has to exist: a missing one would give the "cannot open" error instead of reaching
    // the font check.
    EXPECT_FALSE(Font::Open("/etc/hostname", atlas, error));
    EXPECT_NE(error.find("is not a TrueType font"), std::string::npos);
}

}  // namespace
