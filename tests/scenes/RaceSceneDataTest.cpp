// The race scene's data file: every problem at once, by file and JSON pointer, and a program
// that refuses to start on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/LaunchOptions.h"
#include "scenes/RaceScene.h"
#include "scenes/RaceSceneSettings.h"
#include "scenes/SceneRegistry.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/TestEngine.h"

namespace {

// The file is read afresh on each call, so a test can change its copy without touching the shipped
// data or another test's document.
nlohmann::json Shipped() {
    nlohmann::json doc;
    std::ifstream(testsupport::SourceDir() + "/data/" + RaceSceneSettings::kFile) >> doc;
    return doc;
}

// The shipped file with several independent faults.
nlohmann::json Broken() {
    nlohmann::json doc = Shipped();
    doc["player"]["tint"] = "red";
    // The delays are swapped: 1.2 as the minimum lies above 0.5 as the maximum.
    doc["opponents"][1]["reactionDelay"] = {1.2, 0.5};
    // The shipped file lists three opponents, the most allowed, so repeating the first makes four.
    doc["opponents"].push_back(doc["opponents"][0]);
    doc["camera"]["farClipPlane"] = 0;
    doc["camera"].erase("zMinMax");
    // The copy has to come before the erase, while "sun" still has a value. This one misspelling
    // yields two problems: a missing field and an unknown one.
    doc["sunn"] = doc["sun"];
    doc.erase("sun");
    return doc;
}

void Write(const std::string& dataDir, const nlohmann::json& doc) {
    // An output stream doesn't create directories, and in an empty temporary directory the scenes
    // folder isn't there yet.
    std::filesystem::create_directories(dataDir + "/scenes");
    std::ofstream(dataDir + "/" + RaceSceneSettings::kFile) << doc.dump(2);
}

TEST(RaceSceneData, EveryProblemIsReportedByFileAndPointerAtOnce) {
    testsupport::TestEngine te;
    testsupport::TempDir dir;
    Write(dir.path(), Broken());
    engine::LaunchOptions launch;
    launch.dataDir = dir.path();
    SceneRegistry scenes(launch);
    // Adding the scene is what reads and checks its file; the test never enters the scene, so the
    // problems below come from loading alone.
    scenes.Add<RaceSceneSettings>(SceneId::VehicleRace, BuildRaceScene);

    const std::string file = dir.path() + "/scenes/vehicle_race.json";
    // Six faults give seven lines, because the renamed "sun" is reported both as missing and as
    // unknown.
    const std::vector<std::string> expected = {
        file + ": /player/tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"red\"",
        file + ": /opponents/1/reactionDelay: expected [min, max] seconds with 0 <= min <= max",
        file + ": /opponents: at most 3 computer racers, got 4",
        file + ": /: missing required field \"sun\"",
        file + ": /camera/farClipPlane: value 0 is out of range [1, 10000]",
        file + ": /camera: missing required field \"zMinMax\"",
        file + ": /sunn: unknown field \"sunn\" (did you mean \"sun\"?)",
    };
    std::vector<std::string> lines = scenes.problems().Lines();
    EXPECT_FALSE(scenes.ok());
    // Sorting both sides leaves the order of the reports free, while comparing whole lists still
    // catches a missing, extra or repeated line.
    std::vector<std::string> sortedLines = lines, sortedExpected = expected;
    std::sort(sortedLines.begin(), sortedLines.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(sortedLines, sortedExpected);
}

TEST(RaceSceneData, AMissingFileIsAProblemOfItsOwn) {
    testsupport::TestEngine te;
    testsupport::TempDir dir;
    engine::LaunchOptions launch;
    launch.dataDir = dir.path();
    EXPECT_FALSE(RegisterScenes(launch));
    // This registry holds only the race scene, so the count of exactly one error can't be changed
    // by what other scenes report.
    SceneRegistry scenes(launch);
    scenes.Add<RaceSceneSettings>(SceneId::VehicleRace, BuildRaceScene);
    ASSERT_EQ(scenes.problems().errorCount(), 1u);
    EXPECT_NE(scenes.problems().Lines()[0].find(dir.path() + "/scenes/vehicle_race.json"),
              std::string::npos)
        << scenes.problems().Lines()[0];
}

TEST(RaceSceneData, TheProgramRefusesToStartOnBrokenSceneData) {
    testsupport::TempDir dir;
    const std::string data = dir.File("data");
    // The whole data directory is copied first, so the scene file overwritten below is the only
    // broken one the program meets.
    std::filesystem::copy(testsupport::SourceDir() + "/data", data,
                          std::filesystem::copy_options::recursive);
    nlohmann::json doc = Shipped();
    doc["camera"]["farClipPlane"] = 0;
    // Two hex digits are too few: a colour needs six, or eight with alpha.
    doc["opponents"][0]["tint"] = "#12";
    Write(data, doc);
    // The frame limit ends the run by itself if the program does start, so the test then fails on
    // its checks instead of waiting.
    auto r = apptest::RunProgram(MORPHWAY_BINARY, {"--headless", "--frames", "5", "--prefs",
                                                   dir.File("prefs.db"), "--data", data});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("vehicle_race.json: /camera/farClipPlane: value 0 is out of range"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("vehicle_race.json: /opponents/0/tint: expected a colour"),
              std::string::npos)
        << r.err;
    // A line with "frames," in the output means the program got as far as running, which a refusal
    // must come before.
    EXPECT_EQ(r.out.find("frames,"), std::string::npos) << "ran anyway: " << r.out;
}

}  // namespace
