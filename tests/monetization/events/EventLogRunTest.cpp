// A run as the program makes it: the SDK module installed from the command line with an
// event log, the tracker in the first scene, Firebase started by the ads start-up. The log
// holds the start-up user properties and the game's events in the order they happened.
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/platform/LaunchOptions.h"
#include "sdk/common/SdkSetup.h"
#include "tests/monetization/events/TrackerFixture.h"

namespace eventstest {
namespace {

TEST_F(TrackerTest, RunWithEventsLogWritesStartupPropertiesAndGameEvents) {
    testsupport::TempDir dir;
    engine::LaunchOptions launch;
    launch.eventsLog = dir.File("run.jsonl");
    launch.sim = {{"firebase.dependencyCheckSeconds", "0.2"}};
    ASSERT_TRUE(sdk::Install(launch));
    // The authored file's own value is replaced by the command line's.
    EXPECT_DOUBLE_EQ(sdk::SimConfig::Current().firebase.dependencyCheckSeconds, 0.2);

    EventsTracker* t = CreateTracker();
    t->TrackEvent("HalfDistanceCovered 1");  // before any back-end is ready: lost
    Frames(1);
    Monetization::AdsManagement::FirebaseManager::InitFirebase();
    Seconds(1.5);
    ASSERT_TRUE(t->startupComplete());
    t->TrackLevelProgressionStatus(GAProgressionStatus::Start, 1);
    sdk::ShutdownSdks();

    std::ifstream in(dir.File("run.jsonl"));
    std::vector<std::string> seen;
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        if (j["kind"] == "user_property" || j["kind"] == "event" || j["kind"] == "design" ||
            j["kind"] == "progression")
            seen.push_back(j["backend"].get<std::string>() + " " + j["kind"].get<std::string>() +
                           " " + j["name"].get<std::string>());
    }
    ASSERT_FALSE(seen.empty());
    // The start event carries the device name, sent in the form Firebase accepts; it comes
    // first.
    ASSERT_EQ(seen.front().rfind("firebase event Enabling_Firebase_1_", 0), 0u) << seen.front();
    seen.erase(seen.begin());
    // GameAnalytics gets the install date with '/' and ':' made '_'.
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::regex_match(
        seen.front(),
        std::regex(R"(gameanalytics design InstallDate_\d\d_\d\d_\d{4} 00_00_00)")))
        << seen.front();
    seen.erase(seen.begin());
    std::vector<std::string> expected = {
        "firebase user_property InstallDate",
        "gameanalytics design Network_undefined",
        "firebase user_property Network",
        "gameanalytics design Sessions_1",
        "firebase user_property Sessions",
        "gameanalytics progression Start:LevelNumber_0",
        "firebase event levelProgression",
        "gameanalytics design levelStart",
        "firebase event levelStart",
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace eventstest
