// The simulated GameAnalytics: initialisation flag, design event ids, progression statuses.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "sdk/common/EventLog.h"
#include "sdk/common/SimConfig.h"
#include "sdk/gameanalytics/GameAnalytics.h"
#include "tests/support/TestEngine.h"

namespace {

using sdk::gameanalytics::GameAnalytics;
using sdk::gameanalytics::GAProgressionStatus;

// Sends design and progression events to the simulated GameAnalytics and counts the captured
// records by kind: "design" and "progression" for accepted events, "rejected" for refusals.
// Nothing is accepted until Initialize has completed, which may take a configured delay or fail
// altogether. A bad id or status refuses the whole event, whereas a bad custom field is taken out
// and the event goes on without it. The tables clear the capture before each case, so the counts
// belong to that case.
class GameAnalyticsSimTest : public ::testing::Test {
protected:
    testsupport::TestEngine engine;
    sdk::EventLogCapture events;
    engine::LogCapture log;

    // Looks at this back end alone, so records of another SDK cannot change the counts.
    std::vector<sdk::EventRecord> Of(std::string_view kind) {
        return events.Of("gameanalytics", kind);
    }
};

TEST_F(GameAnalyticsSimTest, EventsBeforeInitialisationAreDroppedWithAWarning) {
    GameAnalytics::NewDesignEvent("Sessions_1");
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "LevelNumber_1");
    EXPECT_TRUE(Of("design").empty());
    EXPECT_TRUE(Of("progression").empty());
    ASSERT_EQ(Of("rejected").size(), 2u);
    EXPECT_EQ(Of("rejected")[0].extra["reason"], "the SDK is not initialised");
    // One warning for each of the two refused calls.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 2u);

    GameAnalytics::Initialize();
    EXPECT_TRUE(GameAnalytics::Initialized());
    GameAnalytics::NewDesignEvent("Sessions_1");
    // One and not two, although the capture was never cleared: the event sent before
    // initialisation is lost, not held back and sent later.
    EXPECT_EQ(Of("design").size(), 1u);
}

TEST_F(GameAnalyticsSimTest, ConfiguredStartDelayAndFailure) {
    // Set before Initialize, which starts the wait.
    sdk::SimConfig::Current().gameanalytics.initializeSeconds = 1.0;
    GameAnalytics::Initialize();
    EXPECT_FALSE(GameAnalytics::Initialized());
    // 0.9 seconds falls short of the configured 1.0 and the further 0.2 makes 1.1, so the two
    // checks bracket the delay.
    engine.Seconds(0.9);
    EXPECT_FALSE(GameAnalytics::Initialized());
    engine.Seconds(0.2);
    EXPECT_TRUE(GameAnalytics::Initialized());
}

TEST_F(GameAnalyticsSimTest, FailedInitialisationNeverCompletes) {
    sdk::SimConfig::Current().gameanalytics.failInitialize = true;
    GameAnalytics::Initialize();
    // Two seconds of engine time show that the failure is final and not just a slow start; it
    // leaves a single record of its own.
    engine.Seconds(2);
    EXPECT_FALSE(GameAnalytics::Initialized());
    ASSERT_EQ(Of("rejected").size(), 1u);
    EXPECT_EQ(Of("rejected")[0].extra["of"], "initialize");
}

// valid says whether the event is expected to be recorded with this id.
struct IdCase {
    std::string id;
    bool valid;
};

TEST_F(GameAnalyticsSimTest, DesignEventIdRules) {
    GameAnalytics::Initialize();
    // Colons split an id into parts, at most five of them and each 1 to 64 characters long. The
    // length limit is per part: 64 + 1 + 64 = 129 characters pass, while a single part of 65 does
    // not. "a::b" and "a:" fail because splitting them leaves a part with nothing in it.
    const IdCase cases[] = {
        {"BuyCashOnAtm", true},
        {"HalfDistanceCovered 3", true},
        {"Unlock Bakery (2)!?", true},
        {"a.b-c_d", true},
        {"a:b:c:d:e", true},
        {"a:b:c:d:e:f", false},
        {std::string(64, 'x'), true},
        {std::string(65, 'x'), false},
        {std::string(64, 'x') + ":" + std::string(64, 'y'), true},
        {"", false},
        {"a::b", false},
        {"a:", false},
        {"InstallDate_03/15/2025 00:00:00", false},  // '/' and ':' parts "00"
        {"Network_undefined", true},
        {"price$", false},
        {"tab\there", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.id + "\"");
        events.Clear();
        // The field is a valid one, so the id alone decides the outcome.
        GameAnalytics::NewDesignEvent(c.id, {{"level", int64_t{3}}});
        EXPECT_EQ(Of("design").size(), c.valid ? 1u : 0u);
        EXPECT_EQ(Of("rejected").size(), c.valid ? 0u : 1u);
        // The check returns a value when it finds a problem and an empty optional when the id is
        // good, hence the negation. It must agree with what NewDesignEvent did.
        EXPECT_EQ(GameAnalytics::CheckDesignEventId(c.id).has_value(), !c.valid);
    }
}

TEST_F(GameAnalyticsSimTest, DesignEventKeepsFieldsInOrder) {
    GameAnalytics::Initialize();
    GameAnalytics::NewDesignEvent("levelStart",
                                  {{"level", int64_t{7}}, {"itemUsed", std::string("none")}});
    const auto design = Of("design");
    ASSERT_EQ(design.size(), 1u);
    ASSERT_EQ(design[0].params.size(), 2u);
    EXPECT_EQ(design[0].params[0].name, "level");
    EXPECT_EQ(design[0].params[1].name, "itemUsed");
}

// Each bad custom field is dropped on its own; the event goes with the others.
TEST_F(GameAnalyticsSimTest, CustomFieldRules) {
    GameAnalytics::Initialize();
    // kept says whether field should still be in the recorded event.
    struct FieldCase {
        std::string what;
        sdk::LogParam field;
        bool kept;
    };
    // Keys take up to 64 characters and strings up to 256. Letters outside English are refused in
    // a key, unlike in Firebase parameter names, and so are booleans and fields without a value.
    const FieldCase cases[] = {
        {"integer", {"level", int64_t{3}}, true},
        {"double", {"revenue", 0.25}, true},
        {"string", {"itemUsed", std::string("none")}, true},
        {"64-character key", {std::string(64, 'k'), int64_t{1}}, true},
        {"65-character key", {std::string(65, 'k'), int64_t{1}}, false},
        {"empty key", {"", int64_t{1}}, false},
        {"key with a space", {"item used", int64_t{1}}, false},
        {"key with a dash", {"item-used", int64_t{1}}, false},
        {"non-English key", {"nível", int64_t{1}}, false},
        {"256-character string", {"s", std::string(256, 'x')}, true},
        {"257-character string", {"s", std::string(257, 'x')}, false},
        {"empty string", {"s", std::string()}, false},
        {"boolean", {"b", true}, false},
        {"no value", {"n", sdk::LogValue{}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.Clear();
        // Good fields on both sides show that a bad one in the middle does not take its neighbours
        // with it.
        GameAnalytics::NewDesignEvent(
            "checked", {{"before", int64_t{1}}, c.field, {"after", int64_t{2}}});
        const auto design = Of("design");
        ASSERT_EQ(design.size(), 1u) << "a bad field must not drop the event";
        EXPECT_EQ(design[0].params.size(), c.kept ? 3u : 2u);
        EXPECT_EQ(design[0].params.front().name, "before");
        EXPECT_EQ(design[0].params.back().name, "after");
        // A dropped field leaves a rejected record of its own beside the accepted event, so one
        // call can produce both kinds.
        EXPECT_EQ(Of("rejected").size(), c.kept ? 0u : 1u);
        EXPECT_EQ(GameAnalytics::CheckCustomField(c.field).has_value(), !c.kept);
    }

    events.Clear();
    sdk::LogParams many;
    // 52 fields, f0 to f51, are two over the limit of 50. The first fifty stay, ending with f49,
    // and the last two share one rejected record.
    for (int i = 0; i < 52; ++i) many.push_back({"f" + std::to_string(i), int64_t{i}});
    GameAnalytics::NewDesignEvent("many", many);
    ASSERT_EQ(Of("design").size(), 1u);
    ASSERT_EQ(Of("design")[0].params.size(), 50u);
    EXPECT_EQ(Of("design")[0].params.back().name, "f49");
    ASSERT_EQ(Of("rejected").size(), 1u);
    EXPECT_EQ(Of("rejected")[0].params.size(), 2u);
}

TEST_F(GameAnalyticsSimTest, ProgressionStatusesAndIds) {
    GameAnalytics::Initialize();
    // part must be a single part of at most 64 characters. The colon that separates the parts of a
    // design event id is refused here, and the Undefined status is refused even with a good part.
    struct Case {
        GAProgressionStatus status;
        std::string part;
        bool valid;
    } cases[] = {
        {GAProgressionStatus::Start, "LevelNumber_7", true},
        {GAProgressionStatus::Complete, "LevelNumber_7", true},
        {GAProgressionStatus::Fail, "LevelNumber_7", true},
        {GAProgressionStatus::Undefined, "LevelNumber_7", false},
        {GAProgressionStatus::Start, "", false},
        {GAProgressionStatus::Start, "Level:7", false},
        {GAProgressionStatus::Start, std::string(65, 'L'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(sdk::gameanalytics::ProgressionStatusName(c.status)) + " " +
                     c.part);
        events.Clear();
        GameAnalytics::NewProgressionEvent(c.status, c.part);
        const auto accepted = Of("progression");
        ASSERT_EQ(accepted.size(), c.valid ? 1u : 0u);
        EXPECT_EQ(Of("rejected").size(), c.valid ? 0u : 1u);
        if (c.valid) {
            // The record is named after the status and the part, joined by a colon, so both can be
            // checked in one comparison.
            EXPECT_EQ(
                accepted[0].name,
                std::string(sdk::gameanalytics::ProgressionStatusName(c.status)) + ":" + c.part);
        }
    }
}

}  // namespace
