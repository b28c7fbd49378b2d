// The tracker's lifecycle: counters across launches, play time, the start-up routine and the
// user properties it sends, saving, and a second tracker.
#include <regex>

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "monetization/events/AdsManagerLink.h"
#include "scenes/SceneIds.h"
#include "sdk/gameanalytics/GameAnalytics.h"
#include "sdk/solarengine/SolarEngine.h"
#include "tests/monetization/events/TrackerFixture.h"

namespace eventstest {
namespace {

using engine::PlayerPrefs;

// Gives the text value of the first parameter called `name`. std::get throws if that value isn't a
// string, while an absent name yields "<missing>", so the comparison fails with a readable text
// instead of ending the test.
std::string Param(const sdk::EventRecord& r, const std::string& name) {
    for (const auto& p : r.params)
        if (p.name == name) return std::get<std::string>(p.value);
    return "<missing>";
}

// Plays two launches over one preference file. The first checks what a new install sends and when
// counters reach the store; the second checks that they continue from there and that the install
// date isn't sent again.
TEST_F(TrackerTest, CountersAndUserPropertiesAcrossTwoLaunches) {
    // Has to come before the tracker is created: SetUp opened an in-memory store, and counters
    // saved there would be lost to the second launch.
    UseFilePrefs();
    // Only the shape of the date is checked, with the time fixed at midnight.
    const std::regex dateText(R"(\d\d/\d\d/\d{4} 00:00:00)");

    // First launch ever.
    EventsTracker* t = CreateTracker();
    EXPECT_EQ(EventsTracker::Instance, t);
    // No frame has run yet, so the session is counted during creation and not by the start-up
    // routine.
    EXPECT_EQ(t->sessionCount(), 1);
    Frames(1);
    StartFirebase();
    ASSERT_TRUE(t->startupComplete());
    EXPECT_EQ(PlayerPrefs::GetInt("FirstTime_ZK_EventsTrackerRun", 0), 1);

    const auto props = Of("firebase", "user_property");
    // ASSERT rather than EXPECT, because the lines below index props[0] to props[2].
    ASSERT_EQ(Names(props), (std::vector<std::string>{"InstallDate", "Network", "Sessions"}));
    const std::string installDate = Param(props[0], "value");
    EXPECT_TRUE(std::regex_match(installDate, dateText)) << installDate;
    EXPECT_EQ(Param(props[1], "value"), "undefined");
    EXPECT_EQ(Param(props[2], "value"), "1");
    // GameAnalytics gets them as design events; the date's '/' and ':' are not allowed there,
    // so it gets them as '_'.
    std::string gaDate = "InstallDate_" + installDate;
    // For example, "InstallDate_12/24/2026 00:00:00" becomes "InstallDate_12_24_2026 00_00_00";
    // the space stays.
    for (char& c : gaDate)
        if (c == '/' || c == ':') c = '_';
    EXPECT_EQ(Names(Of("gameanalytics", "design")),
              (std::vector<std::string>{gaDate, "Network_undefined", "Sessions_1"}));
    EXPECT_TRUE(Of("gameanalytics", "rejected").empty());

    const std::vector<std::string> expectedLines = {
        "EventsTracker: SettingUserProperty(GameAnalytics): InstallDate, " + installDate,
        "EventsTracker: SettingUserProperty(GoogleAnalytics): InstallDate, " + installDate,
        "EventsTracker: SettingUserProperty(GameAnalytics): Network, undefined",
        "EventsTracker: SettingUserProperty(GoogleAnalytics): Network, undefined",
        "EventsTracker: SettingUserProperty(GameAnalytics): Sessions, 1",
        "EventsTracker: SettingUserProperty(GoogleAnalytics): Sessions, 1",
        "EventsTracker: Log: Events SDKs Initialized",
    };
    // Keeps the property lines and the closing line in logged order, leaving out the routine's
    // waiting messages. Comparing the whole list then shows that GameAnalytics precedes Firebase
    // for each property and that completion is logged last.
    std::vector<std::string> lines;
    for (const auto& l : log().Texts(engine::LogLevel::Info))
        if (l.rfind("EventsTracker: SettingUserProperty", 0) == 0 ||
            l == "EventsTracker: Log: Events SDKs Initialized")
            lines.push_back(l);
    EXPECT_EQ(lines, expectedLines);

    // Sessions are counted when the application is paused; resuming saves nothing.
    EXPECT_FALSE(PlayerPrefs::HasKey("SessionCount"));
    engine().SetApplicationPause(true);
    EXPECT_EQ(PlayerPrefs::GetInt("SessionCount"), 1);
    // Taken at the pause so that the check after three more seconds of play can tell the stored
    // total from the running one.
    const int savedAtPause = PlayerPrefs::GetInt("TotalPlayTime");
    EXPECT_EQ(savedAtPause, t->totalPlayTime());
    engine().SetApplicationPause(false);
    Seconds(3);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalPlayTime"), savedAtPause);
    // Read while t is still alive; Relaunch destroys the tracker along with its engine.
    const int totalAtEnd = t->totalPlayTime();

    // Second launch: the tracker saved once more when it was destroyed with the first.
    Relaunch();
    // Relaunch keeps the captures, so without this the first launch's three properties would turn
    // up in props2.
    Clear();
    // Checked before a new tracker exists, so the seconds played since the pause can only have
    // been stored by the old one's destruction.
    EXPECT_EQ(PlayerPrefs::GetInt("TotalPlayTime"), totalAtEnd);
    t = CreateTracker();
    EXPECT_EQ(t->sessionCount(), 2);
    EXPECT_EQ(t->totalPlayTime(), totalAtEnd);
    EXPECT_EQ(t->sessionPlayTime(), 0);
    Frames(1);
    StartFirebase();
    ASSERT_TRUE(t->startupComplete());
    const auto props2 = Of("firebase", "user_property");
    // Without InstallDate the list is one shorter, which moves Sessions from index 2 to index 1.
    ASSERT_EQ(Names(props2), (std::vector<std::string>{"Network", "Sessions"}));
    EXPECT_EQ(Param(props2[1], "value"), "2");
    EXPECT_EQ(Names(Of("gameanalytics", "design")),
              (std::vector<std::string>{"Network_undefined", "Sessions_2"}));
}

TEST_F(TrackerTest, PlayTimeCountsWholeSecondsOfScaledTime) {
    EventsTracker* t = CreateTracker();
    Frames(1);
    EXPECT_EQ(t->sessionPlayTime(), 1) << "the first frame counts a second at once";
    EXPECT_EQ(t->totalPlayTime(), 1);
    // Together with the frame already run this makes 2.5 s, so seconds have been counted at 0, 1
    // and 2 s: three in all.
    Seconds(2.5 - testsupport::TestEngine::kFrame);
    EXPECT_EQ(t->sessionPlayTime(), 3);

    engine::Time::SetTimeScale(0.f);
    Seconds(5);
    EXPECT_EQ(t->sessionPlayTime(), 3) << "play time stands still at time scale 0";
    engine::Time::SetTimeScale(1.f);
    // Scaled time goes on from 2.5 s to 3.6 s, passing only the 3 s mark, so the count rises by
    // one.
    Seconds(1.1);
    EXPECT_EQ(t->sessionPlayTime(), 4);
    EXPECT_EQ(t->totalPlayTime(), 4);
}

// Holds back the network, Firebase and SolarEngine in turn and releases them one by one. The log
// shows which one the routine was waiting for at each check.
TEST_F(TrackerTest, StartupWaitsForNetworkThenEachBackEnd) {
    settings.UseSolarEngine = true;
    settings.SolorEnginAppKey = "app";
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    EventsTracker* t = CreateTracker();
    Seconds(2.5);  // checks at 0, 1 and 2 s
    engine::Application::SetInternetReachability(
        engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Seconds(1.0);  // the network check passes at 3 s, Firebase is not started: 3.0, 3.5
    Monetization::AdsManagement::FirebaseManager::InitFirebase();
    Seconds(1.0);  // ready after 0.1 s; SolarEngine is used but not started: 4.0
    EXPECT_FALSE(t->startupComplete());
    // Pre-initialisation alone doesn't let the routine finish; it goes on waiting until
    // InitSolarEngine has been called.
    EXPECT_TRUE(sdk::solarengine::Analytics::IsPreInitialized());
    t->InitSolarEngine();
    EXPECT_TRUE(t->SolarEngineInitialized);
    Seconds(1.5);
    ASSERT_TRUE(t->startupComplete());

    std::vector<std::string> routine;
    for (const auto& l : log().Texts(engine::LogLevel::Info))
        if (l.rfind("EventsTracker: Log: ", 0) == 0) routine.push_back(l);
    const std::vector<std::string> expected = {
        "EventsTracker: Log: No Internet Re-Running Initialization",
        "EventsTracker: Log: No Internet Re-Running Initialization",
        "EventsTracker: Log: No Internet Re-Running Initialization",
        "EventsTracker: Log: Firebase not Initialized, waiting for Initialization",
        "EventsTracker: Log: Firebase not Initialized, waiting for Initialization",
        "EventsTracker: Log: SolarEngine not Initialized, waiting for Initialization",
        "EventsTracker: Log: Events SDKs Initialized",
    };
    // Compares order and number together: three network retries a second apart, two Firebase waits
    // half a second apart, one SolarEngine wait, then completion.
    EXPECT_EQ(routine, expected);
    ASSERT_EQ(Of("solarengine", "init").size(), 1u);
}

TEST_F(TrackerTest, GameAnalyticsNeverReadyKeepsTheRoutineWaiting) {
    sdk::SimConfig::Current().gameanalytics.failInitialize = true;
    EventsTracker* t = CreateTracker();
    Frames(1);
    StartFirebase(3.0);
    EXPECT_FALSE(t->startupComplete());
    // A lower bound, since what matters is that the wait repeats, not its exact number of rounds.
    EXPECT_GE(log().Count(
                  "EventsTracker: Log: GameAnalytics not Initialized, waiting for Initialization"),
              5u);
    // User properties go out only after the waits are over, so even Firebase, which is ready, has
    // received none.
    EXPECT_TRUE(Of("firebase", "user_property").empty());
    // Events still reach the back-end that is ready.
    Clear();
    t->TrackEvent("BuyCashOnAtm");
    EXPECT_EQ(Of("firebase", "event").size(), 1u);
    EXPECT_TRUE(log().Contains("Event Tracker: Error: LogEvent: Byte Brew Not Initialized"));
}

TEST_F(TrackerTest, WithoutSolarEngineTheRoutineDoesNotWaitForIt) {
    EventsTracker* t = CreateTracker();
    Frames(1);
    StartFirebase();
    EXPECT_TRUE(t->startupComplete());
    EXPECT_FALSE(t->SolarEngineInitialized);
    // Even an explicit call does nothing while the setting is off: the flag stays false and no
    // SolarEngine record appears.
    t->InitSolarEngine();
    EXPECT_FALSE(t->SolarEngineInitialized);
    EXPECT_TRUE(Of("solarengine").empty());
    EXPECT_EQ(
        log().Count("EventsTracker: Log: SolarEngine not Initialized, waiting for Initialization"),
        0u);
}

TEST_F(TrackerTest, SecondTrackerDestroysItselfAndTouchesNothing) {
    // Stored before the first tracker is created, which counts itself as session 5 in memory only.
    // The store therefore still reads 4 unless somebody saves.
    PlayerPrefs::SetInt("SessionCount", 4);
    EventsTracker* first = CreateTracker();
    Frames(1);
    // Held through a Ref because it tests false once the object is destroyed, where a raw pointer
    // would dangle.
    engine::Ref<engine::GameObject> copy = engine::GameObject::Create("EventsTracker copy");
    copy->AddComponent<EventsTracker>();
    Frames(1);
    EXPECT_FALSE(copy) << "the copy destroys its own object";
    EXPECT_EQ(EventsTracker::Instance, first);
    EXPECT_EQ(PlayerPrefs::GetInt("SessionCount"), 4) << "the copy must not save";
    EXPECT_EQ(first->sessionCount(), 5);
    // Only the first one started the back-ends.
    EXPECT_EQ(log().Count("GameAnalytics: Initialize called more than once; ignored"), 0u);
}

TEST_F(TrackerTest, TrackerSurvivesSceneChanges) {
    engine::SceneManager::Register(BuildIndex(SceneId::Loader), "Loader", [](engine::Scene&) {});
    engine::SceneManager::Register(BuildIndex(SceneId::VehicleRace), "Race", [](engine::Scene&) {});
    engine().SwitchScene(BuildIndex(SceneId::Loader));
    // Created while Loader is the current scene, so the load below would take the tracker down if
    // it belonged to that scene.
    EventsTracker* t = CreateTracker();
    Frames(1);
    engine::SceneManager::LoadScene(BuildIndex(SceneId::VehicleRace));
    Frames(2);
    EXPECT_EQ(EventsTracker::Instance, t);
    EXPECT_FALSE(t->gameObject()->isDestroyed());
}

TEST_F(TrackerTest, DiagnosticSwitches) {
    // The flags are in the order SetSettings takes them; `lines` is the complete Info output
    // expected from a single frame.
    struct Case {
        bool editor, device, toast;
        std::vector<std::string> lines;
    } cases[] = {
        {false, false, false, {}},
        {false,
         true,
         false,
         {"EventsTracker: Log: Firebase not Initialized, waiting for Initialization"}},
        {true,
         false,
         false,
         {"<color=#00FFF8>EventsTracker: Log: Firebase not Initialized, waiting for "
          "Initialization</color>"}},
        {false,
         true,
         true,
         {"EventsTracker: Log: Firebase not Initialized, waiting for Initialization",
          "Toast: EventsTracker: Log: Firebase not Initialized, waiting for Initialization"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.editor << c.device << c.toast);
        // The order matters: the old tracker saves as it is destroyed, then the store is emptied,
        // and clearing the captures last drops whatever was logged on the way.
        Relaunch();
        engine::PlayerPrefs::OpenInMemory();
        Clear();
        EventsTracker* t = CreateTracker();
        // Replaces the switches CreateTracker set, before the frame in which the routine logs.
        // Firebase isn't started, so that frame yields one waiting message, repeated as a toast in
        // the last case.
        t->SetSettings(EventsTracker::SDKType::None, c.editor, c.device, c.toast);
        Frames(1);
        EXPECT_EQ(log().Texts(engine::LogLevel::Info), c.lines);
    }
}

}  // namespace
}  // namespace eventstest
