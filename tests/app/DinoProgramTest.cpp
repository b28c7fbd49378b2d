// The dino race through the built program: entered with --scene 3, played by the bot to its
// result, stored in the preference store, and refused on broken dino data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/ChildProcess.h"
#include "tests/support/TestEngine.h"

namespace {

using apptest::RunProgram;

const std::string kProgram = MORPHWAY_BINARY;

nlohmann::json Dump(const std::string& store) {
    auto r = RunProgram(kProgram, {"--prefs", store, "--prefs-dump"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(r.out, nullptr, false);
}

TEST(DinoProgram, AutoplayedHeadlessRacesEndAfterTheResultAndAreStored) {
    testsupport::TempDir dir;
    const std::string store = dir.File("prefs.db"), events = dir.File("events.jsonl");
    const std::vector<std::string> args = {"--headless", "--autoplay", "--scene",      "3",
                                           "--prefs",    store,        "--events-log", events};
    // Two runs in a row: the second plays the level after the one the first stored.
    for (int race = 1; race <= 2; ++race) {
        SCOPED_TRACE(race);
        auto r = RunProgram(kProgram, args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("headless, scene 3"), std::string::npos) << r.err;
        const std::regex result("DinoAutoplay: level " + std::to_string(race) +
                                " finished in position [1-4] after \\d+ switches");
        EXPECT_TRUE(std::regex_search(r.err, result)) << r.err;
        EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
        EXPECT_TRUE(std::regex_search(r.out, std::regex("^morphway: \\d+ frames, "))) << r.out;

        const nlohmann::json dump = Dump(store);
        ASSERT_TRUE(dump.is_object());
        EXPECT_EQ(dump.value("LevelIndexer", -1), race);
        // Without the interface the race pays the level's reward itself.
        EXPECT_GT(dump.value("UserGoldBars", 0), 0);
    }
    // Neither the ads nor the analytics layer runs in the dino mode.
    std::ifstream log(events);
    const std::string bytes((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(bytes, "");
}

TEST(DinoProgram, BrokenDinoDataStopsTheProgramWithEveryProblem) {
    testsupport::TempDir dir;
    const std::string data = dir.File("data");
    std::filesystem::copy(testsupport::SourceDir() + "/data", data,
                          std::filesystem::copy_options::recursive);
    auto edit = [&](const std::string& file, auto&& change) {
        nlohmann::json doc;
        std::ifstream(data + "/" + file) >> doc;
        change(doc);
        std::ofstream(data + "/" + file) << doc.dump(2);
    };
    edit("dino/species.json",
         [](nlohmann::json& d) { d["dinoDatas"][0]["dinoStats"]["mass"] = "heavy"; });
    edit("dino/levels.json", [](nlohmann::json& d) { d["levels"][1]["platformTypes"][0] = 99; });
    // Whichever scene it starts in: the dino tables are loaded with the others at start-up.
    for (const char* scene : {"0", "3"}) {
        SCOPED_TRACE(scene);
        auto r = RunProgram(kProgram, {"--headless", "--frames", "5", "--scene", scene, "--prefs",
                                       dir.File("prefs.db"), "--data", data});
        EXPECT_EQ(r.exitCode, 2) << "broken data is bad input found before the run";
        EXPECT_NE(r.err.find("dino/species.json: /dinoDatas/0/dinoStats/mass"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("dino/levels.json: /levels/1/platformTypes/0"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("frames,"), std::string::npos) << "ran anyway: " << r.out;
    }
}

}  // namespace
