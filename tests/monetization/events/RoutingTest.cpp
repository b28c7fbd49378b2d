// TrackEvent's routing to the two back-ends: switches, readiness, error lines and the
// conversion of parameters.
#include "monetization/events/EventsTracker.h"
#include "sdk/gameanalytics/GameAnalytics.h"
#include "tests/monetization/events/TrackerFixture.h"

namespace eventstest {
namespace {

using Monetization::EventsTracking::EventParams;

// All four combinations run on one ready tracker, which shows that the switches are read at each
// call and not fixed at start-up. Events with and without parameters, a user property and a
// progression status all go through the same two switches.
TEST_F(TrackerTest, SwitchesDecideWhichBackEndReceivesEventsAndProperties) {
    struct Case {
        bool ga, fb;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    EventsTracker* t = ReadyTracker();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "GameAnalytics " << c.ga << ", Firebase " << c.fb);
        // Records and log lines of the previous case, or of start-up, would otherwise make a
        // switched-off back-end look as if it had received something.
        Clear();
        t->LogOnGameAnalytics = c.ga;
        t->LogOnGoogleAnalytics = c.fb;
        t->TrackEvent("BuyCashOnAtm");
        t->TrackEvent("levelStart", {{"level", 2}});
        t->SetUserProperty("Sessions", 3);
        t->TrackLevelProgressionStatus(GAProgressionStatus::Start, 1);
        EXPECT_EQ(Of("gameanalytics").empty(), !c.ga);
        EXPECT_EQ(Of("firebase").empty(), !c.fb);
        // No error line for a back-end that is switched off.
        EXPECT_TRUE(log().Texts(engine::LogLevel::Error).empty());
        // Each back-end's lines carry its tag in brackets, so the flags gather whether any line in
        // the log was meant for it. A switched-off back-end must be absent from the log as well as
        // from the records.
        bool gaLine = false, fbLine = false;
        for (const auto& l : log().Texts()) {
            gaLine |= l.find("(GameAnalytics)") != std::string::npos;
            fbLine |= l.find("(GoogleAnalytics)") != std::string::npos;
        }
        EXPECT_EQ(gaLine, c.ga);
        EXPECT_EQ(fbLine, c.fb);
    }
}

// Readiness is checked for each back-end on its own and at the moment of the call. The test goes
// through three stages: neither ready, GameAnalytics alone ready after one frame, then both.
TEST_F(TrackerTest, BackEndsNotReadyDropEventsWithTheExactErrorLines) {
    EventsTracker* t = CreateTracker();
    // Before Start: GameAnalytics has not been initialised, Firebase not started.
    t->TrackEvent("BuyCashOnAtm");
    // The overload with parameters is refused in the same way, so two calls give four lines, the
    // GameAnalytics line before the Firebase line each time.
    t->TrackEvent("levelStart", {{"level", 1}});
    EXPECT_EQ(
        log().Texts(engine::LogLevel::Error),
        (std::vector<std::string>{"Event Tracker: Error: LogEvent: Byte Brew Not Initialized",
                                  "Event Tracker: Error: LogEvent: Firebase Not Initialized",
                                  "Event Tracker: Error: LogEvent: Byte Brew Not Initialized",
                                  "Event Tracker: Error: LogEvent: Firebase Not Initialized"}));
    EXPECT_TRUE(Records().empty()) << "nothing reaches a back-end that is not ready";

    // GameAnalytics up, Firebase still not: the first gets it, the second loses it.
    Frames(1);
    // Start-up sends design events of its own to GameAnalytics, which would spoil the count of
    // exactly one below.
    Clear();
    t->TrackEvent("BuyCashOnAtm");
    EXPECT_EQ(Of("gameanalytics", "design").size(), 1u);
    EXPECT_TRUE(Of("firebase").empty());
    EXPECT_EQ(log().Texts(engine::LogLevel::Error),
              std::vector<std::string>{"Event Tracker: Error: LogEvent: Firebase Not Initialized"});
    EXPECT_TRUE(log().Contains("EventsTracker: EventLogged(GameAnalytics):BuyCashOnAtm"));

    // Nothing is queued: once Firebase is up, the lost event does not arrive.
    StartFirebase();
    // Firebase start-up produces records of its own, so the lost event is looked for by name and
    // the list is not expected to be empty.
    for (const auto& r : Of("firebase")) EXPECT_NE(r.name, "BuyCashOnAtm");
}

// Called before the first frame, when both back-ends would refuse the event. With device logs off
// even the error lines are left out, so a lost event shows nowhere in the log.
TEST_F(TrackerTest, WithoutDeviceLogsTheDropIsSilent) {
    EventsTracker* t = CreateTracker(/*deviceLogs=*/false);
    t->TrackEvent("BuyCashOnAtm");
    EXPECT_TRUE(log().Texts().empty());
}

// An empty dictionary is not treated like a missing one: the event itself carries no parameters
// either way, but the log line gains " with properties: {}". The whole log is compared, so an
// extra line or a swapped order of back-ends fails the test.
TEST_F(TrackerTest, EventWithoutParametersAndWithAnEmptyDictionary) {
    EventsTracker* t = ReadyTracker();
    t->TrackEvent("MetaStart_3");
    t->TrackEvent("MetaStart_4", EventParams{});
    const auto fb = Of("firebase", "event");
    ASSERT_EQ(fb.size(), 2u);
    EXPECT_EQ(fb[0].name, "MetaStart_3");
    EXPECT_TRUE(fb[0].params.empty());
    const auto ga = Of("gameanalytics", "design");
    ASSERT_EQ(ga.size(), 2u);
    EXPECT_EQ(ga[0].name, "MetaStart_3");
    EXPECT_EQ(log().Texts(),
              (std::vector<std::string>{
                  "EventsTracker: EventLogged(GameAnalytics):MetaStart_3",
                  "EventsTracker: EventLogged(GoogleAnalytics):MetaStart_3",
                  "EventsTracker: EventLogged(GameAnalytics):MetaStart_4 with properties: {}",
                  "EventsTracker: EventLogged(GoogleAnalytics):MetaStart_4 with properties: {}",
              }));
}

TEST_F(TrackerTest, ParameterConversionTable) {
    const EventParams params{
        {"count", 7},      {"ratio", 0.5f},     {"name", std::string("main")}, {"flag", true},
        {"revenue", 0.25}, {"big", int64_t{5}}, {"none", std::monostate{}},
    };
    // The conversion is static and needs no tracker or running back-end. It keeps the order of the
    // input, so the results below are read by index.
    const auto converted = EventsTracker::ConvertToFirebaseParameters(params);
    ASSERT_EQ(converted.size(), 7u);
    const std::vector<std::string> names = {"count",   "ratio", "name", "flag",
                                            "revenue", "big",   "none"};
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(converted[i].name(), names[i]);
    EXPECT_EQ(std::get<int64_t>(converted[0].value()), 7);
    // A float is widened to double; 0.5 is exact in both, so no rounding enters the comparison.
    EXPECT_DOUBLE_EQ(std::get<double>(converted[1].value()), 0.5);
    EXPECT_EQ(std::get<std::string>(converted[2].value()), "main");
    EXPECT_EQ(std::get<std::string>(converted[3].value()), "True");
    EXPECT_DOUBLE_EQ(std::get<double>(converted[4].value()), 0.25);
    EXPECT_EQ(std::get<std::string>(converted[5].value()), "5")
        << "only 32-bit integers become numbers";
    // A null is kept as a parameter with an empty string, which is why seven entries go in and
    // seven come out.
    EXPECT_EQ(std::get<std::string>(converted[6].value()), "");

    // The same order and types arrive at the back-end and in the log line.
    EventsTracker* t = ReadyTracker();
    t->TrackEvent(
        "converted",
        EventParams{{"count", 7}, {"ratio", 0.5f}, {"name", std::string("main")}, {"flag", true}});
    const auto fb = Of("firebase", "event");
    ASSERT_EQ(fb.size(), 1u);
    // The JSON form records the type of each parameter beside its value, which tells a number 7
    // from the text "7". Comparing the dumped text checks the order of the keys too.
    const auto json = sdk::EventLog::ToJson(fb[0]);
    EXPECT_EQ(json["types"].dump(),
              R"({"count":"int","ratio":"double","name":"string","flag":"string"})");
    EXPECT_EQ(json["params"].dump(), R"({"count":7,"ratio":0.5,"name":"main","flag":"True"})");
    EXPECT_TRUE(
        log().Contains("EventsTracker: EventLogged(GoogleAnalytics):converted with properties: "
                       "{count : 7, ratio : 0.5, name : main, flag : True}"));
    // GameAnalytics receives the dictionary as custom fields: numbers and strings, so the
    // boolean goes as its text.
    const auto ga = Of("gameanalytics", "design");
    ASSERT_EQ(ga.size(), 1u);
    EXPECT_EQ(sdk::EventLog::ToJson(ga[0])["types"].dump(),
              R"({"count":"int","ratio":"double","name":"string","flag":"string"})");
    EXPECT_TRUE(Of("gameanalytics", "rejected").empty());
}

// Names the game builds that a back-end refuses reach it in its safe form; a back-end that
// accepts the name gets it as built; nothing is refused, and the log names what was sent.
TEST_F(TrackerTest, EachBackEndGetsANameItAccepts) {
    // Names are adapted for each back-end separately. GameAnalytics takes spaces and brackets in
    // an event name, so it gets the name as built, while Firebase gets an underscore for each such
    // character.
    EventsTracker* t = ReadyTracker();
    t->TrackEvent("HalfDistanceCovered 3");
    t->TrackEvent("Unlock Bakery (2)", EventParams{{"item used", std::string("none")}});
    t->TrackEvent("levelStart");
    EXPECT_EQ(Names(Of("gameanalytics", "design")),
              (std::vector<std::string>{"HalfDistanceCovered 3", "Unlock Bakery (2)", "levelStart"}));
    const auto fb = Of("firebase", "event");
    // Replacement is one for one and runs are not merged: in "Unlock Bakery (2)" the space and the
    // opening bracket become two underscores and the closing bracket becomes the last one.
    EXPECT_EQ(Names(fb), (std::vector<std::string>{"HalfDistanceCovered_3", "Unlock_Bakery__2_",
                                                   "levelStart"}));
    ASSERT_EQ(fb[1].params.size(), 1u);
    EXPECT_EQ(fb[1].params[0].name, "item_used");
    // Parameter keys follow a stricter rule than event names on GameAnalytics: the space in "item
    // used" is replaced here although the one in the event name was kept.
    EXPECT_EQ(Of("gameanalytics", "design")[1].params[0].name, "item_used");
    EXPECT_TRUE(Of("firebase", "rejected").empty());
    EXPECT_TRUE(Of("gameanalytics", "rejected").empty());
    EXPECT_TRUE(
        log().Contains("EventsTracker: EventLogged(GoogleAnalytics):HalfDistanceCovered_3"));
    EXPECT_TRUE(log().Contains("EventsTracker: EventLogged(GameAnalytics):HalfDistanceCovered 3"));
    EXPECT_FALSE(
        log().Contains("EventsTracker: EventLogged(GoogleAnalytics):HalfDistanceCovered 3"));
}

}  // namespace
}  // namespace eventstest
