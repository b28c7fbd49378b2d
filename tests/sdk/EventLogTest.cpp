// The event log's line format and file handling.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Debug.h"
#include "sdk/common/EventLog.h"
#include "tests/support/TestEngine.h"

namespace {

// A file that cannot be opened gives an empty vector, the same as an empty file. getline drops the
// newlines, and a final one adds no empty entry.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The record is given no time of its own, so the 12.5 in the captured copy has to come from the
// engine's clock, advanced beforehand.
TEST(EventLogTest, LineHasFixedKeyOrderParamsInInsertionOrderAndTheirTypes) {
    testsupport::TestEngine engine;
    engine.Seconds(12.5);
    sdk::EventRecord r;
    r.backend = "firebase";
    r.kind = "event";
    r.name = "levelStart";
    // Each value spells out its exact type, because that type decides the entry in "types". The
    // keys are deliberately not alphabetical, so sorted output would fail.
    r.params = {{"zeta", int64_t{7}},
                {"alpha", 2.0},
                {"mid", std::string("main")},
                {"flag", true},
                {"gone", std::monostate{}}};
    // No log file is open in this test; the capture alone receives the record, and it has to exist
    // before Write.
    sdk::EventLogCapture capture;
    sdk::EventLog::Write(r);
    ASSERT_EQ(capture.Records().size(), 1u);
    EXPECT_NEAR(capture.Records()[0].t, 12.5, 1e-6);
    EXPECT_EQ(
        sdk::EventLog::ToJsonLine(capture.Records()[0]),
        R"({"t":12.5,"backend":"firebase","kind":"event","name":"levelStart",)"
        R"("params":{"zeta":7,"alpha":2.0,"mid":"main","flag":true,"gone":null},)"
        R"("types":{"zeta":"int","alpha":"double","mid":"string","flag":"bool","gone":"null"}})"
        "\n");
}

TEST(EventLogTest, RejectionCarriesKindReasonAndCode) {
    testsupport::TestEngine engine;
    sdk::EventLogCapture capture;
    // A rejection's kind becomes "rejected" and the original kind moves to "of". The trailing 2 is
    // the optional code; the next call omits it, and its JSON must then have no "code" key at all,
    // not a zero or null.
    sdk::EventLog::Rejected("firebase", "event", "HalfDistanceCovered 3", {}, "bad name", 2);
    sdk::EventLog::Rejected("gameanalytics", "design", "x", {}, "no code");
    const auto records = capture.Records();
    ASSERT_EQ(records.size(), 2u);
    const auto j = sdk::EventLog::ToJson(records[0]);
    EXPECT_EQ(j["kind"], "rejected");
    EXPECT_EQ(j["of"], "event");
    EXPECT_EQ(j["reason"], "bad name");
    EXPECT_EQ(j["code"], 2);
    EXPECT_FALSE(sdk::EventLog::ToJson(records[1]).contains("code"));
}

TEST(EventLogTest, FileGetsOneParsableLinePerRecordAndReplacesTheOldOneAtClose) {
    testsupport::TestEngine engine;
    testsupport::TempDir dir;
    // The block that follows closes its stream at once, so "old" is on disk before the log opens
    // the same path.
    const std::string path = dir.File("events.jsonl");
    { std::ofstream(path) << "old\n"; }
    std::string error;
    ASSERT_TRUE(sdk::EventLog::Open(path, error)) << error;
    sdk::EventLog::Accepted("gameanalytics", "design", "BuyCashOnAtm");
    // The last run's log stays until this one is complete.
    EXPECT_EQ(ReadLines(path), std::vector<std::string>{"old"});
    sdk::EventLog::Accepted("firebase", "user_property", "Sessions", {{"value", std::string("1")}});
    // Only after Close does the path hold the new records. The old line must be gone, which leaves
    // exactly the two accepted ones.
    EXPECT_EQ(sdk::EventLog::Close(), 0u);
    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& l : lines) EXPECT_TRUE(nlohmann::json::accept(l)) << l;
    // The value was passed as a string, so it must come back as "1" and not as a number.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["params"]["value"], "1");
}

TEST(EventLogTest, OpenFailureIsReportedAndRecordsStillReachCaptures) {
    testsupport::TestEngine engine;
    testsupport::TempDir dir;
    std::string error;
    // The parent directories do not exist and Open is expected to fail, not to create them.
    EXPECT_FALSE(sdk::EventLog::Open(dir.File("missing/dir/events.jsonl"), error));
    EXPECT_NE(error.find("cannot be created"), std::string::npos);
    EXPECT_FALSE(sdk::EventLog::IsOpen());
    sdk::EventLogCapture capture;
    sdk::EventLog::Accepted("firebase", "event", "x");
    EXPECT_EQ(capture.Records().size(), 1u);
}

TEST(EventLogTest, NamesThatAreNotUtf8AreWrittenNotLost) {
    testsupport::TestEngine engine;
    sdk::EventRecord r;
    r.backend = "firebase";
    r.kind = "event";
    // The byte 0xff never occurs in UTF-8, and nlohmann's dump throws on such text by default. The
    // space after \xff also ends the escape, which would otherwise take in any hex digits that
    // followed.
    r.name = std::string("bad\xff name");
    const std::string line = sdk::EventLog::ToJsonLine(r);
    EXPECT_TRUE(nlohmann::json::accept(line));
    EXPECT_NE(line.find("bad"), std::string::npos);
}

}  // namespace

namespace {

TEST(EventLogTest, SpecialFilesAreNotLogs) {
    testsupport::TestEngine engine;
    testsupport::TempDir dir;
    std::string error;
    // Opening a device for writing can succeed, so refusing it takes a look at the file's type,
    // and the message has to name that type.
    EXPECT_FALSE(sdk::EventLog::Open("/dev/null", error));
    EXPECT_NE(error.find("/dev/null is a character device, not a file"), std::string::npos)
        << error;
    EXPECT_FALSE(sdk::EventLog::Open(dir.path(), error));
    EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

}  // namespace
