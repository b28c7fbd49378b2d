// Firebase start-up through FirebaseManager: readiness, the start event and its count.
#include "engine/platform/SystemInfo.h"
#include "monetization/events/FirebaseManager.h"
#include "tests/monetization/events/TrackerFixture.h"

namespace eventstest {
namespace {

using Monetization::AdsManagement::FirebaseManager;

// The start event's record, accepted or (for a device name with other characters) refused.
std::vector<sdk::EventRecord> StartEvents(const std::vector<sdk::EventRecord>& records) {
    // The kind of a record is not examined, only its back-end and its name. Searching backwards
    // from position 0 makes this a prefix test, so a name that merely contains the text further in
    // is left out.
    std::vector<sdk::EventRecord> out;
    for (const auto& r : records)
        if (r.backend == "firebase" && r.name.rfind("Enabling_Firebase_", 0) == 0) out.push_back(r);
    return out;
}

// The count is used first and advanced afterwards: with nothing stored it reads 1, the event is
// named Enabling_Firebase_1_ plus the device name, and 2 is stored for the next start. File
// preferences are needed because the second half relaunches and must find that 2 again.
TEST_F(TrackerTest, FirstStartSendsCountOneAndAdvancesTheCount) {
    UseFilePrefs();
    sdk::SimConfig::Current().firebase.dependencyCheckSeconds = 0.3;
    // The check takes 0.3 simulated seconds, so the flag is still false after 0.2 and true after
    // 0.4.
    FirebaseManager::InitFirebase();
    EXPECT_FALSE(FirebaseManager::hasInitialized) << "the check answers later, on the main thread";
    Seconds(0.2);
    EXPECT_FALSE(FirebaseManager::hasInitialized);
    Seconds(0.2);
    ASSERT_TRUE(FirebaseManager::hasInitialized);
    EXPECT_TRUE(log().Contains("Enabling_Firebase_Analytics"));
    const std::string expected = "Enabling_Firebase_1_" + engine::SystemInfo::deviceName();
    const auto start = StartEvents(Records());
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].name, expected);
    EXPECT_TRUE(start[0].params.empty());
    EXPECT_TRUE(log().Contains(expected)) << "written through LogDebug";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FBCount"), 2);
    EXPECT_EQ(FirebaseManager::IntilaizerCount(), 2);

    Relaunch();
    Clear();
    EXPECT_FALSE(FirebaseManager::hasInitialized);
    // The second start enters through Initialize instead of InitFirebase and must give the same
    // result: the stored 2 goes into the name and 3 is written back.
    FirebaseManager::Initialize();
    Seconds(0.3);
    const auto next = StartEvents(Records());
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].name, "Enabling_Firebase_2_" + engine::SystemInfo::deviceName());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FBCount"), 3);
}

// A refused check must leave no trace in the preferences: the key is never written, so the counter
// still reads its default of 1.
TEST_F(TrackerTest, FailedCheckLeavesTheCountAndSendsNothing) {
    sdk::SimConfig::Current().firebase.dependencyStatus = "UnavailableUpdaterequired";
    FirebaseManager::InitFirebase();
    Seconds(1);
    EXPECT_FALSE(FirebaseManager::hasInitialized);
    EXPECT_EQ(log().Texts(engine::LogLevel::Error),
              std::vector<std::string>{
                  "Could not resolve all Firebase dependencies: UnavailableUpdaterequired"});
    EXPECT_TRUE(StartEvents(Records()).empty());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("FBCount"));
    EXPECT_EQ(FirebaseManager::IntilaizerCount(), 1);

    // The tracker keeps waiting and Firebase gets nothing for the rest of the run.
    EventsTracker* t = CreateTracker();
    Seconds(2);
    EXPECT_FALSE(t->startupComplete());
    t->TrackEvent("BuyCashOnAtm");
    EXPECT_TRUE(log().Contains("Event Tracker: Error: LogEvent: Firebase Not Initialized"));
}

TEST_F(TrackerTest, StartEventIsLoggedThroughTheAdsSettingsSwitch) {
    settings.debugLogs = false;
    FirebaseManager::InitFirebase();
    Seconds(0.5);
    ASSERT_TRUE(FirebaseManager::hasInitialized);
    // An empty log would pass this loop too, so the assertion above it is what proves the start
    // really happened.
    for (const auto& l : log().Texts()) EXPECT_NE(l.rfind("Enabling_Firebase_1", 0), 0u) << l;
}

}  // namespace
}  // namespace eventstest
