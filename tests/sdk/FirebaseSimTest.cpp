// The simulated Firebase: asynchronous dependency check delivered on the main thread, refusal
// before it, and the documented limits on names and values with the service's error codes.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/StaticReset.h"
#include "sdk/common/EventLog.h"
#include "sdk/common/SimConfig.h"
#include "sdk/firebase/AnalyticsRules.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/firebase/FirebaseApp.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace sdk::firebase;

// Drives the simulated Firebase through its static calls and judges each outcome by the records it
// leaves in the capture: the call's own kind when accepted, "rejected" with a code or reason when
// not. Tests of names and values call MakeReady first, since nothing is accepted until a
// dependency check has ended as Available. The settings, the readiness and the names already used
// sit behind static calls, not in the fixture, so clearing the capture leaves them as they are.
class FirebaseSimTest : public ::testing::Test {
protected:
    testsupport::TestEngine engine;
    sdk::EventLogCapture events;
    engine::LogCapture log;

    // Opens analytics for a test: a check without delay finishes within one frame. The capture is
    // cleared last, so a test counts just the records of its own calls. A failed ASSERT returns
    // from this helper but does not end the calling test.
    void MakeReady() {
        sdk::SimConfig::Current().firebase.dependencyCheckSeconds = 0;
        FirebaseApp::CheckAndFixDependenciesAsync();
        engine.Frames(1);
        ASSERT_TRUE(FirebaseApp::DependenciesAvailable());
        events.Clear();
    }
    // kind is "event" or "user_property". A refused call is filed under "rejected" instead and
    // keeps its original kind in extra["of"].
    std::vector<sdk::EventRecord> Accepted(std::string_view kind) {
        return events.Of("firebase", kind);
    }
    std::vector<sdk::EventRecord> Rejected() { return events.Of("firebase", "rejected"); }
};

TEST_F(FirebaseSimTest, DependencyCheckReportsOnTheMainThreadAfterItsDelay) {
    sdk::SimConfig::Current().firebase.dependencyCheckSeconds = 0.5;
    bool called = false;
    bool onMain = false;
    // Starts at a value other than the expected one, so Available below can have come only from
    // the callback.
    DependencyStatus status = DependencyStatus::UnavailableOther;
    DependencyTask task = FirebaseApp::CheckAndFixDependenciesAsync();
    task.ContinueWithOnMainThread([&](const DependencyTask& t) {
        called = true;
        onMain = engine::MainThread::IsMainThread();
        status = t.Result();
    });
    EXPECT_FALSE(called);
    EXPECT_FALSE(task.IsCompleted());
    // 0.4 seconds stays short of the 0.5 configured, and the next 0.2 brings the total to 0.6, so
    // the two steps bracket the delay.
    engine.Seconds(0.4);
    EXPECT_FALSE(called) << "the continuation ran before the configured check time";
    engine.Seconds(0.2);
    EXPECT_TRUE(called);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(status, DependencyStatus::Available);
    EXPECT_TRUE(FirebaseApp::DependenciesAvailable());
    EXPECT_NE(FirebaseApp::DefaultInstance(), nullptr);
}

TEST_F(FirebaseSimTest, ContinuationAddedAfterCompletionStillRunsLaterNotInline) {
    sdk::SimConfig::Current().firebase.dependencyCheckSeconds = 0;
    DependencyTask task = FirebaseApp::CheckAndFixDependenciesAsync();
    engine.Frames(1);
    ASSERT_TRUE(task.IsCompleted());
    int calls = 0;
    // A finished task still defers the callback to a later frame, so the code after this call can
    // count on running first.
    task.ContinueWithOnMainThread([&](const DependencyTask&) { ++calls; });
    EXPECT_EQ(calls, 0);
    engine.Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(FirebaseSimTest, ConfiguredFailureStatusReachesTheContinuationAndKeepsAnalyticsClosed) {
    sdk::SimConfig::Current().firebase.dependencyCheckSeconds = 0;
    // This is the spelling the enumerator has, and the string must match it letter for letter to
    // be recognised.
    sdk::SimConfig::Current().firebase.dependencyStatus = "UnavilableMissing";
    DependencyStatus status = DependencyStatus::Available;
    FirebaseApp::CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        [&](const DependencyTask& t) { status = t.Result(); });
    engine.Frames(1);
    EXPECT_EQ(status, DependencyStatus::UnavilableMissing);
    EXPECT_FALSE(FirebaseApp::DependenciesAvailable());
    EXPECT_EQ(FirebaseApp::DefaultInstance(), nullptr);
    // A finished check is not enough: with this status the app has no default instance and the
    // event ends up as a rejected record.
    FirebaseAnalytics::LogEvent("levelStart");
    ASSERT_EQ(Rejected().size(), 1u);
    EXPECT_TRUE(Accepted("event").empty());
}

TEST_F(FirebaseSimTest, CallsBeforeTheCheckAreRefusedAndRecorded) {
    FirebaseAnalytics::LogEvent("levelStart", {{"level", 3}});
    FirebaseAnalytics::SetUserProperty("Sessions", "1");
    // No check was started, so both calls are refused. The records still carry the name, the
    // parameters and the kind of call, while the property itself is not stored.
    const auto rejected = Rejected();
    ASSERT_EQ(rejected.size(), 2u);
    EXPECT_EQ(rejected[0].name, "levelStart");
    EXPECT_EQ(rejected[0].extra["of"], "event");
    ASSERT_EQ(rejected[0].params.size(), 1u);
    EXPECT_EQ(rejected[0].params[0].name, "level");
    EXPECT_EQ(rejected[1].extra["of"], "user_property");
    EXPECT_TRUE(FirebaseAnalytics::UserProperties().empty());
    EXPECT_TRUE(log.ContainsSubstring("Firebase: event \"levelStart\" refused"));
}

TEST_F(FirebaseSimTest, AcceptedEventKeepsParameterOrderAndTypes) {
    MakeReady();
    FirebaseAnalytics::LogEvent("adImpression_Complete",
                                {{"level", 7}, {"revenue", 0.25}, {"network", "admob"}});
    const auto accepted = Accepted("event");
    ASSERT_EQ(accepted.size(), 1u);
    const auto& p = accepted[0].params;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].name, "level");
    // std::get throws when the variant holds another type, so this also proves that the int 7 was
    // stored as int64_t and not as a double.
    EXPECT_EQ(std::get<int64_t>(p[0].value), 7);
    EXPECT_EQ(p[1].name, "revenue");
    EXPECT_DOUBLE_EQ(std::get<double>(p[1].value), 0.25);
    EXPECT_EQ(p[2].name, "network");
    EXPECT_EQ(std::get<std::string>(p[2].value), "admob");
}

// code is the error code expected in the rejected record; 0 also serves as false in the conditions
// of the loop.
struct NameCase {
    std::string name;
    int code;  // 0: accepted
};

TEST_F(FirebaseSimTest, EventNameRules) {
    MakeReady();
    // Code 2 stands for a malformed or overlong name and 13 for a reserved name or prefix. The 40
    // and 41 character names sit on either side of the length limit.
    const NameCase cases[] = {
        {"levelStart", 0},
        {"adImpression_Complete", 0},
        {"a", 0},
        {std::string(40, 'e'), 0},
        {std::string(41, 'e'), 2},
        {"", 2},
        {"HalfDistanceCovered 3", 2},  // a space
        {"AdmobInterPlace_Meta-End", 2},
        {"Enabling_Firebase_1_Pixel.7", 2},
        {"3rdLevel", 2},
        {"_private", 2},
        {"firebase_custom", 13},
        {"google_thing", 13},
        {"ga_event", 13},
        {"error", 13},
        {"first_open", 13},
        {"session_start", 13},
        {"app_remove", 13},
        {"user_engagement", 13},
        {"ad_click", 13},
        {"ad_impression", 0},  // a recommended event, not a reserved one
        {"screen_view", 0},    // apps log their own screens
        // Non-English letters are letters; the limit counts characters, not bytes.
        {"levelStärt", 0},
        {"Уровень_пройден", 0},
        {"東京レース_2", 0},
        {"नमस्ते", 0},
        {std::string(40 / 2, 'x') + [] {
             // Twenty x and twenty two-byte letters make 40 characters but 20 + 20 * 2 = 60 bytes,
             // so a limit counted in bytes would refuse this name.
             std::string s;
             for (int i = 0; i < 20; ++i) s += "\xC3\xA4";
             return s;
         }(),
         0},
        {"ä" + std::string(40, 'x'), 2},
        {"levelStart\xFF", 2},  // not UTF-8
        {"\xCC\x81" "accent", 2},  // a combining mark cannot start a name
    };
    for (const auto& c : cases) {
        // Clears the records but not the names the app instance has collected; this table is far
        // too short to reach the limit of 500.
        events.Clear();
        FirebaseAnalytics::LogEvent(c.name);
        SCOPED_TRACE("event name \"" + c.name + "\"");
        // Code 0 expects one accepted record and no rejection, any other code the reverse, so a
        // name that was both logged and refused would fail.
        EXPECT_EQ(Accepted("event").size(), c.code ? 0u : 1u);
        const auto rejected = Rejected();
        ASSERT_EQ(rejected.size(), c.code ? 1u : 0u);
        if (c.code) {
            EXPECT_EQ(rejected[0].extra["code"], c.code);
            EXPECT_EQ(rejected[0].name, c.name);
        }
    }
}

// Both limits count distinct names, not calls: a name already known can be used again when the
// quota is full.
TEST_F(FirebaseSimTest, AppInstanceKeepsAtMost500EventNamesAnd25UserProperties) {
    MakeReady();
    for (int i = 0; i < 500; ++i) FirebaseAnalytics::LogEvent("event" + std::to_string(i));
    EXPECT_EQ(Accepted("event").size(), 500u);
    EXPECT_TRUE(Rejected().empty());
    // The quota outlives this call; only the captured records go, so the counts below cover just
    // the next two events.
    events.Clear();
    FirebaseAnalytics::LogEvent("event500");
    FirebaseAnalytics::LogEvent("event7");  // a name it has already is still logged
    ASSERT_EQ(Rejected().size(), 1u);
    EXPECT_EQ(Rejected()[0].name, "event500");
    EXPECT_EQ(Rejected()[0].extra["code"], 8);
    ASSERT_EQ(Accepted("event").size(), 1u);
    EXPECT_EQ(Accepted("event")[0].name, "event7");

    events.Clear();
    for (int i = 0; i < 25; ++i) FirebaseAnalytics::SetUserProperty("p" + std::to_string(i), "v");
    FirebaseAnalytics::SetUserProperty("p25", "v");
    FirebaseAnalytics::SetUserProperty("p3", "changed");
    ASSERT_EQ(Rejected().size(), 1u);
    EXPECT_EQ(Rejected()[0].name, "p25");
    EXPECT_EQ(Rejected()[0].extra["code"], 9);
    // p0 to p24 take the 25 places, p25 is refused as a new name, and p3 merely gets a new value.
    // That makes 25 + 1 = 26 accepted records for 25 stored properties.
    EXPECT_EQ(Accepted("user_property").size(), 26u);
    EXPECT_EQ(FirebaseAnalytics::UserProperties().size(), 25u);
    EXPECT_EQ(FirebaseAnalytics::UserProperties()["p3"], "changed");
}

// The event is logged with its first 25 parameters. The surplus, p25 and p26 out of 27, shares one
// rejected record instead of getting one each.
TEST_F(FirebaseSimTest, ParameterBeyondTwentyFiveAreDroppedWithErrorFive) {
    MakeReady();
    std::vector<Parameter> params;
    for (int i = 0; i < 27; ++i) params.emplace_back("p" + std::to_string(i), i);
    FirebaseAnalytics::LogEvent("manyParams", params);
    const auto accepted = Accepted("event");
    ASSERT_EQ(accepted.size(), 1u);
    ASSERT_EQ(accepted[0].params.size(), 25u);
    EXPECT_EQ(accepted[0].params[24].name, "p24");
    const auto rejected = Rejected();
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].extra["code"], 5);
    ASSERT_EQ(rejected[0].params.size(), 2u);
    EXPECT_EQ(rejected[0].params[0].name, "p25");
    EXPECT_EQ(rejected[0].params[1].name, "p26");
}

// what labels the case in failure output, and code is the error expected for param alone, not for
// the event that carries it.
struct ParamCase {
    std::string what;
    Parameter param;
    int code;  // 0: kept
};

TEST_F(FirebaseSimTest, ParameterRulesDropOnlyTheBadParameter) {
    MakeReady();
    // Code 3 marks a bad parameter name, 14 a reserved prefix and 4 a string value over 100
    // characters. Names share the limit of 40 characters with event names.
    const ParamCase cases[] = {
        {"40-character name", Parameter(std::string(40, 'n'), 1), 0},
        {"41-character name", Parameter(std::string(41, 'n'), 1), 3},
        {"empty name", Parameter("", 1), 3},
        {"name with a space", Parameter("item used", 1), 3},
        {"reserved prefix", Parameter("firebase_x", 1), 14},
        {"non-English letters", Parameter("número_de_nivel", 1), 0},
        {"name starting with a digit", Parameter("1st", 1), 3},
        {"100-character string", Parameter("s", std::string(100, 'x')), 0},
        {"101-character string", Parameter("s", std::string(101, 'x')), 4},
        {"100 characters of two bytes each",
         Parameter("s",
                   [] {
                       // A hundred two-byte letters take 200 bytes and are still kept, so the
                       // value limit also counts characters.
                       std::string s;
                       for (int i = 0; i < 100; ++i) s += "\xC3\xA4";
                       return s;
                   }()),
         0},
        {"long integer", Parameter("n", int64_t{1} << 40), 0},
        {"double", Parameter("d", 1.5), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.Clear();
        // The parameter under test sits between two good ones. Finding "before" at the front and
        // "after" at the back shows that dropping it neither cuts the list short nor disturbs the
        // order.
        FirebaseAnalytics::LogEvent("checked",
                                    {Parameter("before", 1), c.param, Parameter("after", 2)});
        const auto accepted = Accepted("event");
        ASSERT_EQ(accepted.size(), 1u) << "a bad parameter must not drop the event";
        EXPECT_EQ(accepted[0].params.size(), c.code ? 2u : 3u);
        EXPECT_EQ(accepted[0].params.front().name, "before");
        EXPECT_EQ(accepted[0].params.back().name, "after");
        const auto rejected = Rejected();
        ASSERT_EQ(rejected.size(), c.code ? 1u : 0u);
        if (c.code) {
            EXPECT_EQ(rejected[0].extra["code"], c.code);
            // "parameter" tells this record from that of a refused event, whose "of" is "event".
            EXPECT_EQ(rejected[0].extra["of"], "parameter");
        }
    }
}

// code 0 means the property must be stored with exactly this value.
struct UserPropertyCase {
    std::string name;
    std::string value;
    int code;
};

TEST_F(FirebaseSimTest, UserPropertyRules) {
    MakeReady();
    // Code 6 marks a bad name, 15 a reserved one and 7 a value that is too long. The limits are
    // tighter than for events: 24 characters for the name and 36 for the value.
    const UserPropertyCase cases[] = {
        {"Sessions", "1", 0},
        {"InstallDate", "03/15/2025 00:00:00", 0},
        {std::string(24, 'u'), "v", 0},
        {std::string(25, 'u'), "v", 6},
        {"Install Date", "v", 6},
        {"ga_prop", "v", 15},
        {"user_id", "v", 15},
        {"first_open_time", "v", 15},
        {"Dispositivo_ñ", "v", 0},
        {"Network", std::string(36, 'v'), 0},
        {"Network", std::string(37, 'v'), 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " = " + c.value);
        events.Clear();
        FirebaseAnalytics::SetUserProperty(c.name, c.value);
        const auto rejected = Rejected();
        if (c.code == 0) {
            EXPECT_TRUE(rejected.empty());
            ASSERT_EQ(Accepted("user_property").size(), 1u);
            // Checks the stored value as well as the record, so an accepted property that was cut
            // or never kept would fail.
            EXPECT_EQ(FirebaseAnalytics::UserProperties()[c.name], c.value);
        } else {
            ASSERT_EQ(rejected.size(), 1u);
            EXPECT_EQ(rejected[0].extra["code"], c.code);
            EXPECT_TRUE(Accepted("user_property").empty());
        }
    }
}

TEST_F(FirebaseSimTest, InjectedFailuresAndDisabledCollection) {
    MakeReady();
    // Set after MakeReady, so the failure settings must take effect on later calls without a new
    // dependency check. Events fail by name, user properties all together.
    sdk::SimConfig::Current().firebase.failEvents = {"levelStart"};
    sdk::SimConfig::Current().firebase.failUserProperties = true;
    FirebaseAnalytics::LogEvent("levelStart");
    FirebaseAnalytics::LogEvent("levelComplete");
    FirebaseAnalytics::SetUserProperty("Sessions", "2");
    ASSERT_EQ(Accepted("event").size(), 1u);
    EXPECT_EQ(Accepted("event")[0].name, "levelComplete");
    // One rejection is for levelStart and one for the user property; levelComplete is not listed
    // and passes.
    ASSERT_EQ(Rejected().size(), 2u);
    EXPECT_EQ(Rejected()[0].extra["reason"], "injected failure");

    events.Clear();
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
    // This name is not in failEvents, so the refusal can come only from the collection switch. The
    // call is still recorded, as rejected, rather than silently ignored.
    FirebaseAnalytics::LogEvent("levelComplete");
    EXPECT_TRUE(Accepted("event").empty());
    ASSERT_EQ(Rejected().size(), 1u);
    EXPECT_EQ(Rejected()[0].extra["reason"], "analytics collection is disabled");
}

TEST_F(FirebaseSimTest, ResetBetweenRunsDropsAPendingCheck) {
    sdk::SimConfig::Current().firebase.dependencyCheckSeconds = 0.1;
    bool called = false;
    FirebaseApp::CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        [&](const DependencyTask&) { called = true; });
    // The reset comes before the 0.1 seconds have passed. Running 0.5 seconds afterwards would let
    // a surviving check finish, call back and open analytics for the next run.
    engine::StaticReset::ResetAll();
    engine.Seconds(0.5);
    EXPECT_FALSE(called);
    EXPECT_FALSE(FirebaseApp::DependenciesAvailable());
}

}  // namespace
