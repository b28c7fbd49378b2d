// The table of sprite art: the engine's generic shapes, and what a game registers on top.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/SpriteArt.h"
#include "engine/ui/SpriteCatalog.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// A pixel source for icons: it writes size x size pixels of four bytes, all opaque white, so the
// buffer must hold size * size * 4 bytes.
void Fill(int size, uint8_t* rgba) {
    std::fill(rgba, rgba + size * size * 4, uint8_t{255});
}

TEST(SpriteArt, RegisteredArtIsFoundWithItsSizeAndUnknownNamesAreNot) {
    testsupport::TestEngine t;
    // The name must be unknown at this point, so this also relies on no earlier test in the same
    // process having left its icon registered.
    EXPECT_FALSE(SpriteArt::Find("medal"));
    EXPECT_FALSE(SpriteCatalog::Find("medal"));
    const uint64_t before = SpriteArt::generation();

    ASSERT_TRUE(SpriteArt::RegisterIcon("medal", Fill));
    ASSERT_TRUE(SpriteArt::RegisterShape("tab", SpriteArt::Kind::RoundedRect, 20.f));
    // Registering art must change the generation, which lets a holder of older art notice; the
    // test does not depend on the size of the step.
    EXPECT_NE(SpriteArt::generation(), before);

    const auto medal = SpriteArt::Find("medal");
    ASSERT_TRUE(medal);
    EXPECT_EQ(medal->kind, SpriteArt::Kind::Icon);
    ASSERT_TRUE(medal->pixels);
    const auto medalSize = SpriteCatalog::Find("medal");
    ASSERT_TRUE(medalSize);
    // An icon is registered without a size, so the catalog reports the fixed icon size for it.
    EXPECT_EQ(medalSize->width, SpriteArt::kIconSize);

    const auto tab = SpriteArt::Find("tab");
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->kind, SpriteArt::Kind::RoundedRect);
    EXPECT_EQ(tab->radius, 20.f);
    const auto tabSize = SpriteCatalog::Find("tab");
    ASSERT_TRUE(tabSize);
    EXPECT_EQ(tabSize->borderLeft, 20.f);  // a sliced shape keeps its corners

    // Registered and built-in names come back in one sorted list.
    const auto names = SpriteArt::Names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* name : {"medal", "tab", "rounded", "pill", "circle", "Knob"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(SpriteArt, RefusesBadAndDuplicateRegistrationsAndKeepsTheFirst) {
    testsupport::TestEngine t;
    ASSERT_TRUE(SpriteArt::RegisterIcon("medal", Fill));
    ASSERT_TRUE(SpriteArt::RegisterShape("tab", SpriteArt::Kind::Ellipse, 0.f));
    // Icons and shapes share a single set of names, so a clash is refused in either direction and
    // against built-in shapes too. The remaining rows cover a missing pixel source, an empty name
    // and a shape given the icon kind.
    const struct {
        const char* what;
        bool (*attempt)();
        const char* error;
    } cases[] = {
        {"icon over an icon", [] { return SpriteArt::RegisterIcon("medal", Fill); },
         "SpriteArt: sprite \"medal\" is already registered"},
        {"shape over an icon",
         [] { return SpriteArt::RegisterShape("medal", SpriteArt::Kind::Ellipse, 0.f); },
         "SpriteArt: sprite \"medal\" is already registered"},
        {"icon over a shape", [] { return SpriteArt::RegisterIcon("tab", Fill); },
         "SpriteArt: sprite \"tab\" is already registered"},
        {"icon over a built-in shape", [] { return SpriteArt::RegisterIcon("pill", Fill); },
         "SpriteArt: sprite \"pill\" is already registered"},
        {"no pixel source", [] { return SpriteArt::RegisterIcon("blank", nullptr); },
         "SpriteArt: icon \"blank\" needs a name and a pixel source"},
        {"no name", [] { return SpriteArt::RegisterIcon("", Fill); },
         "SpriteArt: icon \"\" needs a name and a pixel source"},
        {"a shape that is an icon",
         [] { return SpriteArt::RegisterShape("odd", SpriteArt::Kind::Icon, 0.f); },
         "SpriteArt: shape \"odd\" needs a name and a shape kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so a message logged by an earlier one cannot satisfy the
        // check; several rows expect the same text.
        LogCapture log;
        EXPECT_FALSE(c.attempt());
        EXPECT_TRUE(log.Contains(c.error));
    }
    // The refused attempts must leave no trace: the first registrations keep their kinds, the
    // built-in keeps its radius, and the rejected names stay unknown.
    EXPECT_EQ(SpriteArt::Find("medal")->kind, SpriteArt::Kind::Icon);
    EXPECT_EQ(SpriteArt::Find("tab")->kind, SpriteArt::Kind::Ellipse);
    EXPECT_EQ(SpriteArt::Find("pill")->radius, -1.f);
    EXPECT_FALSE(SpriteArt::Find("blank"));
    EXPECT_FALSE(SpriteArt::Find("odd"));
}

TEST(SpriteArt, AFreshProcessStateKeepsOnlyTheBuiltInShapes) {
    testsupport::TestEngine t;
    // Counted rather than written as a number, so the test still holds when the set of built-in
    // shapes changes.
    const size_t builtIn = SpriteArt::Names().size();
    ASSERT_TRUE(SpriteArt::RegisterIcon("medal", Fill));
    EXPECT_EQ(SpriteArt::Names().size(), builtIn + 1);
    // The reset drops what was registered but leaves the built-in shapes available, and the
    // dropped name can then be registered again without counting as a duplicate.
    StaticReset::ResetAll();
    EXPECT_FALSE(SpriteArt::Find("medal"));
    EXPECT_TRUE(SpriteArt::Find("rounded"));
    EXPECT_EQ(SpriteArt::Names().size(), builtIn);
    EXPECT_TRUE(SpriteArt::RegisterIcon("medal", Fill)) << "the name is free again";
}

}  // namespace
