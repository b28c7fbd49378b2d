// The world's looks (data/world_looks.json): the shipped file loads, and a broken one names
// every problem by pointer instead of drawing grey props or none.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/ContentSet.h"
#include "engine/data/DataErrors.h"
#include "engine/data/NameReferences.h"
#include "tests/support/TestEngine.h"
#include "vehicle_race/RaceWorldLooks.h"

namespace {

// Each test takes the shipped JSON, whole or with entries spoiled, and passes it to Load, which
// writes it to a temporary directory and runs the real loader on that copy. The test owns the
// table, the error list and the directory, so it can still read the messages and the table once
// Load has returned.
nlohmann::json Shipped() {
    nlohmann::json doc;
    std::ifstream(testsupport::SourceDir() + "/data/" + RaceWorldLooks::kFile) >> doc;
    return doc;
}

bool Load(const nlohmann::json& doc, RaceWorldLooks& out, engine::DataErrors& errors,
          testsupport::TempDir& dir) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader reads it.
    std::ofstream(dir.File(RaceWorldLooks::kFile)) << doc.dump(1);
    const std::vector<std::string> files = {RaceWorldLooks::kFile};
    engine::NameReferences names;
    engine::ContentLoad load(dir.path(), files, errors, names);
    return LoadRaceWorldLooks(load, out);
}

TEST(WorldLooksData, TheShippedFileLoadsEveryLookAndProp) {
    testsupport::TempDir dir;
    engine::DataErrors errors;
    RaceWorldLooks table;
    ASSERT_TRUE(Load(Shipped(), table, errors, dir)) << errors.Format();
    EXPECT_EQ(table.looks.size(), 3u);
    EXPECT_TRUE(table.props.count("hill"));
}

TEST(WorldLooksData, EveryProblemIsNamedByItsPointer) {
    nlohmann::json doc = Shipped();
    // This copy has to come before city is erased below: indexing a missing key would insert a
    // null look instead.
    doc["looks"]["lava"] = doc["looks"]["city"];           // no such look
    doc["looks"]["snow"]["props"][0]["prop"] = "palmm";     // no such prop
    doc["looks"]["sand"]["colors"].erase("roof");            // a key the others have
    doc["props"]["tree"]["parts"][1]["color"] = "bark";      // a key no look has
    doc["looks"].erase("city");                              // a look missing
    testsupport::TempDir dir;
    engine::DataErrors errors;
    RaceWorldLooks table;
    EXPECT_FALSE(Load(doc, table, errors, dir));
    const std::string all = errors.Format();
    // The five faults sit in one document and one load must report them all, so a loader that
    // stopped at the first would fail. Each message is searched for as a substring, so order and
    // surrounding text are free.
    for (const char* expected :
         {"/looks/lava: unknown platformVariant name \"lava\"", "no look for city",
          "no prop \"palmm\" in /props", "/looks/sand/colors: no colour \"roof\"",
          "/props/tree/parts/1/color: a prop's colour is \"#RRGGBB\" or a key of the looks' "
          "colors, not \"bark\""})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\nin:\n" << all;
    EXPECT_TRUE(table.looks.empty()) << "a broken file leaves the table as it was";
}

}  // namespace
