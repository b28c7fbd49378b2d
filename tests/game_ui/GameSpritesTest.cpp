// The game's icons, registered with the engine and rasterised by the renderer's sprite table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/SpriteArt.h"
#include "engine/ui/SpriteCatalog.h"
#include "game_ui/GameSprites.h"
#include "tests/support/TestEngine.h"

namespace {

// FNV-1a over the RGBA bytes of an icon's atlas cell, row by row.
uint64_t CellHash(engine::GlyphAtlas& atlas, const engine::SpriteTable::Sprite& s) {
    // Finds the cell's top left texel from the sprite's UVs, then hashes kIconPixels rows of it.
    // Subtracting 0.5 turns a texel centre back into an index: with a width of 1024, a u0 of 10.5
    // / 1024 gives column 10.
    const int n = engine::SpriteTable::kIconPixels;
    const int x0 = static_cast<int>(std::lround(s.u0 * atlas.width() - 0.5f));
    const int y0 = static_cast<int>(std::lround(s.v0 * atlas.height() - 0.5f));
    // The start value, the multiplier and the order of XOR before multiply are all baked into the
    // hashes in kIcons. Changing one of them makes the recorded values useless.
    uint64_t h = 1469598103934665603ull;
    for (int r = 0; r < n; ++r) {
        // A texel takes four bytes, so the column offset is scaled by 4 here and the inner loop
        // covers n * 4 bytes.
        const uint8_t* row = atlas.Row(y0 + r) + x0 * 4;
        for (int c = 0; c < n * 4; ++c) {
            h ^= row[c];
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Opaque texels of an icon's cell.
int Covered(engine::GlyphAtlas& atlas, const engine::SpriteTable::Sprite& s) {
    // Locates the cell the same way as CellHash, so both look at the same texels. A texel counts
    // when its fourth byte, the alpha, is above 128; faint antialiased edges are left out.
    const int n = engine::SpriteTable::kIconPixels;
    const int x0 = static_cast<int>(std::lround(s.u0 * atlas.width() - 0.5f));
    const int y0 = static_cast<int>(std::lround(s.v0 * atlas.height() - 0.5f));
    int covered = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (atlas.Row(y0 + r)[(x0 + c) * 4 + 3] > 128) ++covered;
    return covered;
}

// Pixels of every icon as the renderer drew them when the icons were the renderer's own: the
// names and looks the interfaces were laid out with.
const struct {
    // Rows must stay in byte order of their names, without duplicates, because the test sorts the
    // registered names but not this list. Capitals sort before lower case, which puts "AdLoading"
    // first, and "sound_off" comes before "sound_on" because f precedes n.
    const char* name;
    // The CellHash result for the icon. It changes with a single differing byte in the cell, so a
    // deliberate change to an icon's look needs a new value here.
    uint64_t hash;
} kIcons[] = {
    {"AdLoading", 0x0c2b070e4e7eda0aull},
    {"arrow_down", 0x7905f91e963ffc3bull},  {"arrow_left", 0xaabfb5609b862283ull},
    {"arrow_right", 0x77408af423d3c4e3ull}, {"arrow_up", 0x5844fa6b8f4252bbull},
    {"bike", 0xa3a71dde348bbd02ull},        {"boat", 0x0bdbeb8cc6a8eca0ull},
    {"bolt", 0xe91c475623be34eeull},        {"car", 0x062164c3346c67eaull},
    {"cart", 0x350fc58d9722f4e7ull},        {"cash", 0xa73b019ae0ae2133ull},
    {"check", 0xb2a6aad1ebda77daull},       {"coin", 0xda5814b78a6ac043ull},
    {"cross", 0xe4f824c015ed9183ull},       {"cycle", 0x20a19922ca16d7c2ull},
    {"dino", 0x4803edae4e2f4389ull},        {"flag", 0x5222b3e2079a5a2aull},
    {"gear", 0x116f4ca9092f0b73ull},        {"gift", 0x906ca7717f668eecull},
    {"glider", 0xd3d58720b371f79bull},      {"hand", 0x1daf6144a8b1f602ull},
    {"heart", 0xa8d27ef4f8a8f10bull},       {"home", 0xb398b904d99ed9a3ull},
    {"hoverboard", 0x860d0c0d0b05442bull},  {"info", 0xa12ff5f00cc105c3ull},
    {"jeep", 0xaed6f768dcfcf884ull},        {"lock", 0x1c7ca524ae31d5f3ull},
    {"menu", 0x5d8c9caaa58cabd3ull},        {"minus", 0xf7b26c1840d44b63ull},
    {"music", 0xe2797eb96c73330full},       {"pause", 0x0ecce6d38c7236f3ull},
    {"plane", 0x7752dca9c47a0b84ull},       {"play", 0x4084d67e4ce6e4f3ull},
    {"plus", 0x833475a1eb7e5063ull},        {"quad", 0xb5b380638d0443f9ull},
    {"reload", 0x0296659023822cfdull},      {"ring", 0x76e52385480c1a63ull},
    {"runner", 0x000f0a7141c13854ull},      {"snowmobile", 0x598726629e376b26ull},
    {"sound_off", 0xa2eee2b7327e23e3ull},   {"sound_on", 0x9246289fd0367b33ull},
    {"speed", 0x12dc07d4c6b6fed8ull},       {"star", 0x7baa4856f7caddbbull},
    {"tank", 0xdb0c4b4a0000461cull},        {"train", 0x3ff6773af395fab3ull},
    {"trophy", 0xe4d33eb5beb4445bull},      {"truck", 0x3329385fce92658cull},
    {"vibration", 0xbe02d76dc3e9de43ull},   {"video", 0x06f994ed101aabdbull},
};

// Compares the registered names with kIcons as whole lists, so an extra icon fails as surely as a
// lost one. It then looks every listed icon up in a sprite table and checks the texels in the
// atlas.
TEST(GameSprites, EveryIconKeepsItsNameAndPixels) {
    testsupport::TestEngine t;
    ASSERT_TRUE(GameSprites::Register());
    std::vector<std::string> expected;
    for (const auto& icon : kIcons) expected.emplace_back(icon.name);
    std::vector<std::string> names = GameSprites::Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);

    engine::GlyphAtlas atlas(1024, 1024, 4);
    engine::SpriteTable table(atlas);
    // The number of texels in a cell, used for the coverage limits below. For a cell of 64 by 64,
    // or 4096 texels, an icon would need more than 204 and fewer than 3686 opaque ones.
    const int cell = engine::SpriteTable::kIconPixels * engine::SpriteTable::kIconPixels;
    for (const auto& icon : kIcons) {
        SCOPED_TRACE(icon.name);
        const auto size = engine::SpriteCatalog::Find(icon.name);
        // Stops the test here when the name is unknown, since the next line dereferences the
        // result.
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, engine::SpriteArt::kIconSize);
        const engine::SpriteTable::Sprite* s = table.Find(icon.name);
        ASSERT_NE(s, nullptr);
        // The cell helpers assume an icon of kIconPixels on a side, so a sprite of another kind
        // must not reach them.
        ASSERT_EQ(s->kind, engine::SpriteTable::Kind::Icon);
        EXPECT_EQ(CellHash(atlas, *s), icon.hash);
        // A shape, neither empty nor a filled square.
        const int covered = Covered(atlas, *s);
        EXPECT_GT(covered, cell / 20);
        EXPECT_LT(covered, cell * 9 / 10);
    }
}

// Each block has an engine of its own. The second can register "star" afresh although the first
// block registered the full set, so registrations do not outlive the engine.
TEST(GameSprites, RegisterGoesInOnceAndReportsANameTakenByOtherArt) {
    {
        testsupport::TestEngine t;
        ASSERT_TRUE(GameSprites::Register());
        // Capturing starts after the first registration, so the error check below concerns the
        // repeated call alone.
        engine::LogCapture log;
        const size_t count = engine::SpriteArt::Names().size();
        EXPECT_TRUE(GameSprites::Register()) << "a second call finds the set";
        EXPECT_EQ(engine::SpriteArt::Names().size(), count);
        EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
    }
    {
        testsupport::TestEngine t;
        // Takes the name before the game's set goes in, with a shape that can be told apart from
        // the game's star by its kind.
        ASSERT_TRUE(engine::SpriteArt::RegisterShape("star", engine::SpriteArt::Kind::Ellipse, 0));
        engine::LogCapture log;
        EXPECT_FALSE(GameSprites::Register());
        EXPECT_TRUE(log.Contains("SpriteArt: sprite \"star\" is already registered"));
        // The earlier owner of a name keeps it: the failed registration did not replace the
        // ellipse.
        EXPECT_EQ(engine::SpriteArt::Find("star")->kind, engine::SpriteArt::Kind::Ellipse);
        EXPECT_TRUE(engine::SpriteArt::Find("coin")) << "the other icons still go in";
    }
}

}  // namespace
