// tools/events_summary reads a log the SDKs wrote and lists counts and every rejection.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "sdk/common/EventLog.h"
#include "sdk/common/SimConfig.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/firebase/FirebaseApp.h"
#include "sdk/gameanalytics/GameAnalytics.h"
#include "tests/support/TestEngine.h"

namespace {

// Writes a short event log through the simulated SDKs, adds a line that is not JSON, then runs the
// Python script on the file and checks its exit status and printed text. RunTool starts the script
// as a child process and hands back both results in a RunResult, whose status stays -1 when there
// is no normal exit code. The log has to be closed before the raw line is appended and the script
// reads it.
struct RunResult {
    int status = -1;
    std::string out;
};

RunResult RunTool(const std::string& args) {
    // 2>&1 puts the script's error output in out as well, so a Python traceback shows up in the
    // failure messages.
    const std::string command = "python3 " + testsupport::SourceDir() +
                                "/tools/events_summary/events_summary.py " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reading to end of file before pclose keeps the child from blocking on a full pipe.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int raw = pclose(p);
    // A child ended by a signal has no exit code and gives -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(EventsSummaryToolTest, CountsPerBackEndAndEveryRejection) {
    testsupport::TestEngine engine;
    testsupport::TempDir dir;
    const std::string path = dir.File("run.jsonl");
    std::string error;
    ASSERT_TRUE(sdk::EventLog::Open(path, error)) << error;
    // With no delay one frame completes the check; until then Firebase would refuse the events
    // below.
    sdk::SimConfig::Current().firebase.dependencyCheckSeconds = 0;
    sdk::firebase::FirebaseApp::CheckAndFixDependenciesAsync();
    engine.Frames(1);
    sdk::gameanalytics::GameAnalytics::Initialize();
    for (int i = 0; i < 3; ++i)
        sdk::firebase::FirebaseAnalytics::LogEvent("levelStart", {{"level", i}});
    sdk::firebase::FirebaseAnalytics::LogEvent("HalfDistanceCovered 3");
    sdk::gameanalytics::GameAnalytics::NewDesignEvent("HalfDistanceCovered 3");
    sdk::gameanalytics::GameAnalytics::NewDesignEvent("InstallDate_03/15/2025 00:00:00");
    sdk::EventLog::Close();
    { std::ofstream(path, std::ios::app) << "not json\n"; }

    const RunResult r = RunTool(path);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(":9: not JSON"), std::string::npos) << r.out;
    // Six event calls give four accepted and two rejected records, so the setup calls account for
    // the other two accepted ones.
    EXPECT_NE(r.out.find("8 records, 6 accepted, 2 rejected, 1 unreadable lines"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n    event +levelStart +3\n"))) << r.out;
    EXPECT_TRUE(
        std::regex_search(r.out, std::regex("\n  firebase +event +HalfDistanceCovered 3 +1\n")))
        << r.out;
    EXPECT_NE(r.out.find("  gameanalytics (2)"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find(
            "firebase event \"HalfDistanceCovered 3\" (error 2): event name "
            "\"HalfDistanceCovered 3\" has characters other than letters, digits and underscores"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("gameanalytics design \"InstallDate_03/15/2025 00:00:00\": event id part"),
              std::string::npos)
        << r.out;
}

TEST(EventsSummaryToolTest, UnreadableFileAndUsage) {
    EXPECT_EQ(RunTool("/nonexistent/run.jsonl").status, 1);
    EXPECT_EQ(RunTool("").status, 2);
}

}  // namespace
