// The town scene's data file: every problem of its look and joystick at once, by file and JSON
// pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/LaunchOptions.h"
#include "scenes/SceneRegistry.h"
#include "scenes/TownScene.h"
#include "scenes/TownSceneSettings.h"
#include "tests/support/TestEngine.h"

namespace {

// Six separate mistakes go into one copy of the data file and six lines must come back, so a check
// that stopped at the first problem would fail.
TEST(TownSceneData, EveryProblemIsReportedByFileAndPointerAtOnce) {
    testsupport::TestEngine te;
    testsupport::TempDir dir;
    nlohmann::json doc;
    // Starting from the project's own file means that any further problem in it would show up as
    // an extra line and break the exact comparison.
    std::ifstream(testsupport::SourceDir() + "/data/" + TownSceneSettings::kFile) >> doc;
    // With a radius of 340 / 2 = 170 and a centre 120 above the band, the ring's lower edge lands
    // 50 inside it.
    doc["stick"]["position"] = {0, 120};  // the ring of 340 would reach into the banner's band
    // This must be a reference: the edits below have to land in doc, which is what gets written
    // out.
    nlohmann::json& look = doc["look"];
    look["fog"] = {{"start", 80}, {"end", 40}};
    look["colors"].erase("plaza");
    look["props"]["bench"]["parts"][0]["color"] = "oak";
    look["rows"][0]["prop"] = "lampp";
    look["itemLooks"]["Fountain"] = "fountian";
    // An ofstream does not create missing directories, so without this step the changed file would
    // never be written.
    std::filesystem::create_directories(dir.path() + "/scenes");
    std::ofstream(dir.path() + "/" + TownSceneSettings::kFile) << doc.dump(2);

    engine::LaunchOptions launch;
    launch.dataDir = dir.path();
    SceneRegistry scenes(launch);
    // Adding the scene is enough to read and check its settings; the test never switches to Town.
    scenes.Add<TownSceneSettings>(SceneId::Town, BuildTownScene);
    const std::string file = dir.path() + "/scenes/town.json";
    std::vector<std::string> expected = {
        file +
            ": /stick/position: the ring would reach into the banner's band (its centre is "
            "120 above the band, its radius 170)",
        file + ": /look/fog/end: the fog must end beyond where it starts",
        file + ": /look/colors: no colour \"plaza\"",
        file +
            ": /look/props/bench/parts/0/color: \"oak\" is neither \"#RRGGBB\" nor a key of "
            "/look/colors",
        file + ": /look/rows/0/prop: no prop \"lampp\" in /look/props",
        file + ": /look/itemLooks/Fountain: no prop \"fountian\" in /look/props",
    };
    std::vector<std::string> lines = scenes.problems().Lines();
    EXPECT_FALSE(scenes.ok());
    // Sorting both sides leaves the order of the checks free, while the texts and their number
    // must still match exactly.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

}  // namespace
