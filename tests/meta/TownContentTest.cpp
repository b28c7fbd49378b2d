// The town's authored table: the shipped file loads and fits the game's economy; broken
// tables report every problem with file and JSON pointer and leave the table alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>

#include "engine/data/ContentSet.h"
#include "engine/data/DataErrors.h"
#include "meta/TownContent.h"
#include "tests/support/TestEngine.h"

namespace {

std::string Shipped() {
    return testsupport::SourceDir() + "/data/meta/town.json";
}

// Reads and parses the file anew on each call, so a test can edit its document without touching
// the next one's. The parser throws on malformed or empty input, which fails the calling test
// instead of handing it an empty document.
nlohmann::json ShippedJson() {
    engine::DataErrors errors;
    TownTable t;
    std::ifstream in(Shipped());
    return nlohmann::json::parse(in);
}

TEST(TownContentTest, TheShippedTownLoadsAndFitsWhatRacesPay) {
    engine::DataErrors errors;
    TownTable t;
    ASSERT_TRUE(LoadTownFile(Shipped(), t, errors)) << errors.Format();
    EXPECT_TRUE(errors.empty()) << errors.Format();
    EXPECT_GE(t.stalls.size(), 6u);
    // Stops the test here if no stall is the first building, since the price checks below
    // dereference the pointer.
    ASSERT_NE(t.FirstStall(), nullptr);
    // A race pays 150 to 300 and a new player holds 100: the first building needs a race and
    // at most two, the whole town about fifteen.
    EXPECT_GT(t.FirstStall()->price, 100);
    // A player holding 100 who gets the lowest payout twice reaches 100 + 2 * 150 = 400, the
    // highest price allowed.
    EXPECT_LE(t.FirstStall()->price, 100 + 2 * 150);
    // Only stall prices go into the sum; the reward pads are counted separately below.
    const int total = std::accumulate(t.stalls.begin(), t.stalls.end(), 0,
                                      [](int s, const TownStall& st) { return s + st.price; });
    // 225 is the middle of the 150 to 300 payout, so the total must lie between 2250 and 4500.
    // Fifteen average races, 3375, sit halfway.
    EXPECT_GE(total, 10 * 225);
    EXPECT_LE(total, 20 * 225);
    // count_if returns a signed count, so the expectations below compare with plain ints, unlike
    // the unsigned stall count above.
    auto kinds = [&](TownRewardKind k) {
        return std::count_if(t.rewardPads.begin(), t.rewardPads.end(),
                             [k](const TownRewardPad& p) { return p.kind == k; });
    };
    EXPECT_GE(kinds(TownRewardKind::Building), 2);
    EXPECT_GE(kinds(TownRewardKind::Atm), 1);
    EXPECT_GE(kinds(TownRewardKind::CashBag), 1);
    EXPECT_FALSE(t.bootPts.empty());
    // The loader accepts shared keys, so a successful load does not prove that the shipped keys
    // are distinct.
    EXPECT_TRUE(t.SharedKeys().empty());
    // The sign is part of the expected value: the joystick test in VisitTest.cpp expects a push to
    // the right to lower x by about 5 a second.
    EXPECT_FLOAT_EQ(t.walker.moveSpeed, -5.f);
    EXPECT_FLOAT_EQ(t.boost.capsuleHeight, 3.45f);
}

// One row of the table below: a label for failure output, an edit that breaks a sound document,
// and a problem line the loader must then report.
struct BrokenCase {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    // Compared with whole lines, so it holds the file name, the JSON pointer and the full message.
    std::string line;  // one expected problem line
};

// Rows address stalls and pads by their index in the shipped file. Reordering that file changes
// which object an edit hits, and the pointers in the expected lines may then no longer match.
TEST(TownContentTest, BrokenTablesReportEveryProblemWithFileAndPointer) {
    // The document is passed in memory, so this string is only the name given to the loader, and
    // it begins each expected line.
    const std::string f = "data/meta/town.json";
    const BrokenCase cases[] = {
        {"a stall saving under the cash key",
         [](nlohmann::json& j) { j["stalls"][1]["key"] = "UserCash"; },
         f + ": /stalls/1/key: \"UserCash\" is a preference key of another part of the game"},
        {"an unknown pad kind", [](nlohmann::json& j) { j["rewardPads"][0]["kind"] = "Casino"; },
         f + ": /rewardPads/0/kind: unknown TownRewardKind name \"Casino\""},
        {"a missing price", [](nlohmann::json& j) { j["stalls"][0].erase("price"); },
         f + ": /stalls/0: missing required field \"price\""},
        {"two first buildings", [](nlohmann::json& j) { j["stalls"][2]["Firstpoint"] = true; },
         f + ": /stalls: exactly one stall must be the first building (Firstpoint), found 2"},
        {"a pad sharing a stall's key",
         [](nlohmann::json& j) { j["rewardPads"][1]["key"] = "Bakery"; },
         f + ": /rewardPads/1/key: \"Bakery\" is also a cash stall's key"},
        {"a stall outside the town",
         [](nlohmann::json& j) {
             // The JSON library turns a braced list of numbers into an array, the same form a
             // position has in the file.
             j["stalls"][0]["position"] = {0, 0, 90};
         },
         f + ": /stalls/0/position: lies outside the town's bounds"},
        {"a negative price", [](nlohmann::json& j) { j["stalls"][0]["price"] = -5; },
         f + ": /stalls/0/price: value -5 is out of range [0, 1000000]"},
        {"a first-room pad behind the fence",
         [](nlohmann::json& j) { j["stalls"][1]["position"] = {4, 0, -18}; },
         f + ": /stalls/1/position: lies beyond roomWall: mark it inOtherRoom or move it"},
        // The town checker: what the walker can reach.
        {"a building wall across the town",
         [](nlohmann::json& j) {
             // Braced pairs that start with a string become a JSON object, so this builds a
             // position and a size. The wall belongs to stall 3, but the problem is reported at
             // stall 2, the pad it cuts off.
             j["stalls"][3]["building"] = {{"position", {0, 0, 4}}, {"size", {40, 3, 1}}};
         },
         f + ": /stalls/2/position: cannot be reached from the walker's start"},
        {"the door walled in",
         [](nlohmann::json& j) {
             // Here too the blocker and the reported place differ: the item belongs to reward pad
             // 1, while the error names the finish door.
             j["rewardPads"][1]["item"] = {{"position", {0, 0, -34}}, {"size", {40, 3, 1}}};
         },
         f + ": /finishDoor/position: cannot be reached from the walker's start with the other "
             "room open"},
        {"two pads on one spot",
         [](nlohmann::json& j) { j["rewardPads"][3]["position"] = {4.5, 0, 8.5}; },
         f + ": /rewardPads/3/position: overlaps the pad at /stalls/1: the walker would stand in "
             "both"},
        {"a pad under a building",
         [](nlohmann::json& j) { j["rewardPads"][2]["position"] = {10, 0, 8}; },
         f + ": /rewardPads/2/position: lies under a building or an item"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each row keeps one row's edit from adding problems to the next.
        nlohmann::json doc = ShippedJson();
        c.edit(doc);
        engine::DataErrors errors;
        TownTable t;
        // A marker value that must survive the failed load; if the loader wrote this field before
        // it had finished checking, the comparison below would catch it.
        t.SkeetsTime = 123.f;
        EXPECT_FALSE(LoadTownTable(doc, f, t, errors));
        EXPECT_FLOAT_EQ(t.SkeetsTime, 123.f);  // left alone
        const auto lines = errors.Lines();
        // Looks for the expected line among all those reported, so an edit that causes further
        // problems as well still passes.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << errors.Format();
    }
}

TEST(TownContentTest, AllProblemsComeAtOnceAndAFileThatIsNotThereIsOne) {
    nlohmann::json doc = ShippedJson();
    // Three unrelated faults, a refused key, a string where a number belongs and a misspelt field
    // name, must give exactly three errors in one load. The loader therefore may not stop at the
    // first, nor ignore the unknown field.
    doc["stalls"][0]["key"] = "Level";
    doc["SkeetsTime"] = "long";
    doc["stals"] = 1;
    engine::DataErrors errors;
    TownTable t;
    EXPECT_FALSE(LoadTownTable(doc, "town.json", t, errors));
    EXPECT_EQ(errors.errorCount(), 3u) << errors.Format();

    // A separate collector, so the count of 1 does not include the three errors above.
    engine::DataErrors missing;
    EXPECT_FALSE(LoadTownFile("no/such/town.json", t, missing));
    EXPECT_EQ(missing.errorCount(), 1u);
}

TEST(TownContentTest, TheContentSetLoadsTheTownAndNamesSharedKeysWithoutRefusingThem) {
    testsupport::TempDir dir;
    // The whole folder is copied because the content set also loads the templates that the table
    // refers to, which are checked further down.
    std::filesystem::copy(testsupport::SourceDir() + "/data/meta", dir.File("meta"));
    nlohmann::json doc = ShippedJson();
    doc["stalls"][2]["key"] = doc["stalls"][1]["key"];
    // Opening the file for output truncates what was there, and the unnamed stream closes at the
    // end of this statement, so the text is on disk before Load reads it.
    std::ofstream(dir.File(TownContent::kFile)) << doc.dump();
    engine::ContentSet set;
    TownContent::Register(set);
    engine::DataErrors errors;
    // Load must succeed although a key is shared; the message about it is looked for in the same
    // collector at the end.
    ASSERT_TRUE(set.Load(dir.path(), errors)) << errors.Format();
    const TownTable* t = set.Find<TownTable>(TownContent::kTable);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->cashPot && t->hoverPad) << "the templates came with the table";
    ASSERT_FALSE(t->fountains.empty());
    EXPECT_NE(t->fountains[0].coin, nullptr);
    EXPECT_NE(errors.Format().find("keys shared by several stalls or pads (one saved integer "
                                   "each): FlowerShop"),
              std::string::npos)
        << errors.Format();
}

TEST(TownContentTest, SharedKeysAreListedOnce) {
    nlohmann::json doc = ShippedJson();
    doc["stalls"][2]["key"] = doc["stalls"][1]["key"];
    // One key is now shared by two stalls and another by two pads. Each must be listed once, and
    // BalloonStand, from the pads, comes before FlowerShop, from the stalls, so the list does not
    // follow the order of the table.
    doc["rewardPads"][3]["key"] = doc["rewardPads"][2]["key"];
    engine::DataErrors errors;
    TownTable t;
    ASSERT_TRUE(LoadTownTable(doc, "town.json", t, errors)) << errors.Format();
    EXPECT_EQ(t.SharedKeys(), (std::vector<std::string>{"BalloonStand", "FlowerShop"}));
}

}  // namespace
