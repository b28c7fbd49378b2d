// The built program, run as a child process: its flags, its errors, a headless run, the
// preference dump and a clean stop on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/TestEngine.h"

namespace {

using apptest::ChildProcess;
using apptest::RunProgram;

const std::string kProgram = MORPHWAY_BINARY;

// Headless runs without a display or a store in the user's home.
std::vector<std::string> Headless(const testsupport::TempDir& dir, std::vector<std::string> args) {
    // The common flags go in front of the test's own. Tests that prepare or dump a store rely on
    // the name prefs.db to share it with the run.
    args.insert(args.begin(), {"--headless", "--prefs", dir.File("prefs.db")});
    return args;
}

// equivalent() asks whether both paths lead to the same file, so a different spelling or a
// symbolic link does not matter.
TEST(ProgramTest, IsWrittenToTheTopOfTheBuildDirectory) {
    EXPECT_TRUE(
        std::filesystem::equivalent(kProgram, std::string(MORPHWAY_BINARY_DIR) + "/morphway"));
}

// Most flags are searched together with their placeholder, so renaming the N in "--frames N" fails
// here as well.
TEST(ProgramTest, HelpListsEveryFlag) {
    auto r = RunProgram(kProgram, {"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag :
         {"--headless", "--autoplay", "--seconds S", "--frames N", "--scene I", "--seed N",
          "--prefs FILE", "--events-log FILE", "--screenshot FILE", "--offline", "--ram-mb N",
          "--log-level LEVEL", "--prefs-dump", "--help", "--sim KEY=VALUE",
          "--frame-stats FILE"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag << " missing from:\n" << r.out;
}

TEST(ProgramTest, VersionIsTheBuildsVersion) {
    auto r = RunProgram(kProgram, {"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // regex_match must cover the whole output, so anything besides this one line fails. The
    // numbers themselves are not compared with anything.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("morphway \\d+\\.\\d+\\.\\d+\n"))) << r.out;
}

TEST(ProgramTest, BadValuesStopWithStatus2AndSayWhy) {
    testsupport::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Numbers that parse but do not fit are told apart from text that is no number. 4294967296 is
    // 2^32, one more than 32 unsigned bits hold, and the twenty nines exceed even 64 bits, yet
    // both must be reported as out of range. Where the message is just the flag or the stray word,
    // the rest of the wording is left open.
    const std::vector<Case> cases = {
        {{"--frames", "-1"}, "--frames: -1 is out of range"},
        {{"--frames=-5"}, "--frames: -5 is out of range"},
        {{"--frames", "ten"}, "--frames: 'ten' is not a whole number"},
        {{"--frames", "1.5"}, "--frames: '1.5' is not a whole number"},
        {{"--frames", "99999999999999999999"}, "--frames: 99999999999999999999 is out of range"},
        {{"--frames"}, "--frames"},
        {{"--seconds", "nan"}, "--seconds: 'nan' is not a number of seconds"},
        {{"--seconds", "inf"}, "--seconds: 'inf' is not a number of seconds"},
        {{"--seconds", "-2"}, "--seconds: -2 is out of range"},
        {{"--seconds", "2s"}, "--seconds: '2s' is not a number of seconds"},
        {{"--scene", "-1"}, "--scene: -1 is out of range"},
        {{"--scene", "7"}, "--scene 7: this build has no scene with that index"},
        {{"--seed", "4294967296"}, "--seed: 4294967296 is out of range"},
        {{"--seed", "0x10"}, "--seed: '0x10' is not a whole number"},
        {{"--ram-mb", "0"}, "--ram-mb: 0 is out of range"},
        {{"--ram-mb", "lots"}, "--ram-mb: 'lots' is not a whole number"},
        {{"--log-level", "loud"}, "--log-level: unknown level 'loud'"},
        {{"--screenshot", dir.File("shot.png")}, "--screenshot: needs --frames"},
        {{"--prefs", ""}, "--prefs: the file name is empty"},
        {{"--events-log", ""}, "--events-log: the file name is empty"},
        {{"--frame-stats", ""}, "--frame-stats: the file name is empty"},
        {{"--frame-stats", dir.File("none/stats.txt")}, "--frame-stats: the folder '"},
        {{"--sim", "novalue"}, "--sim: 'novalue' is not KEY=VALUE"},
        {{"--sim", "=1"}, "--sim: '=1' is not KEY=VALUE"},
        {{"--sim", "a=1", "b=2"}, "not expected: b=2"},
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--frames", "1", "--frames", "2"}, "--frames"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        // The scene case is rebuilt with a limit of one frame, so the run stays short should the
        // index be accepted.
        std::vector<std::string> args = c.args;
        // The scene check needs a full start; the others must fail before it.
        if (c.args[0] == "--scene") args = Headless(dir, {"--frames", "1", "--scene", c.args[1]});
        // A value accepted by mistake cannot hang the test: RunProgram kills the child after 60
        // seconds, which gives exit code -1 instead of 2.
        auto r = RunProgram(kProgram, args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The summary line of a run contains "frames,", so its absence from stdout shows that no
        // run was completed.
        EXPECT_EQ(r.out.find("frames,"), std::string::npos) << "ran anyway: " << r.out;
    }
}

TEST(ProgramTest, HeadlessRunOfNFramesEndsWithASummary) {
    testsupport::TempDir dir;
    // Game time advances by 1/60 s a frame whatever the machine's speed, so 90 frames are exactly
    // 1.500 s. Wall time varies, and the pattern checks just its format.
    auto r = RunProgram(kProgram, Headless(dir, {"--frames", "90", "--seed", "7"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        r.out, m,
        std::regex("^morphway: 90 frames, 1\\.500 s game time, \\d+\\.\\d{3} s wall time\n$")))
        << r.out;
    // The first scene (the loader) starts without a single error line.
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("headless, scene 0, seed 7"), std::string::npos) << r.err;

    r = RunProgram(kProgram, Headless(dir, {"--seconds", "0.5"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The reverse calculation: 0.5 s at 60 frames a second is 30 frames. rfind with position 0 can
    // match only at the start, so comparing it with 0 tests for a prefix.
    EXPECT_EQ(r.out.rfind("morphway: 30 frames, 0.500 s game time", 0), 0u) << r.out;
}

// One line per frame (update, render, swap, their sum in ms), then the summary, also printed.
TEST(ProgramTest, FrameStatsRecordEveryFrameAndASummary) {
    testsupport::TempDir dir;
    const std::string file = dir.File("frames.txt");
    auto r = RunProgram(kProgram, Headless(dir, {"--frames", "40", "--frame-stats", file}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(file);
    std::string line;
    int frames = 0;
    std::vector<std::string> summary;
    const std::regex row("(\\d+) (\\d+\\.\\d{3}) (\\d+\\.\\d{3}) (\\d+\\.\\d{3}) (\\d+\\.\\d{3})");
    while (std::getline(in, line)) {
        // Lines starting with "# " belong to the summary and are kept without that mark; every
        // other line has to be a frame row.
        if (line.rfind("# ", 0) == 0) {
            summary.push_back(line.substr(2));
            continue;
        }
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, row)) << line;
        // The counter is raised before the comparison, so the rows must be numbered from 1 without
        // a gap or a repeat.
        EXPECT_EQ(std::stoi(m[1]), ++frames);
        EXPECT_EQ(std::stod(m[4]), 0.0) << "headless: nothing is presented";
        // Each printed figure is rounded to three decimals and may be off by 0.0005. Three parts
        // and their sum can therefore differ by 0.002, and the remaining 0.0001 absorbs
        // floating-point error.
        EXPECT_NEAR(std::stod(m[2]) + std::stod(m[3]) + std::stod(m[4]), std::stod(m[5]), 0.0021);
    }
    EXPECT_EQ(frames, 40);
    ASSERT_EQ(summary.size(), 6u);  // the column names, the title, four rows
    EXPECT_EQ(summary[1], "frame stats: 40 frames (ms: median / p99 / max)");
    // Starts at 1 because the column names describe the rows of the file and are not looked for on
    // stdout.
    for (size_t i = 1; i < summary.size(); ++i)
        EXPECT_NE(r.out.find(summary[i]), std::string::npos) << summary[i] << " not printed";
    EXPECT_TRUE(std::regex_search(summary[5], std::regex("^  frame +\\d+\\.\\d{3} +\\d+\\.\\d{3} +\\d+\\.\\d{3}$")))
        << summary[5];
}

TEST(ProgramTest, WithoutADisplayTheRunIsHeadless) {
    testsupport::TempDir dir;
    // --headless is left out on purpose here, so the missing display has to bring about the
    // headless run. Unsetting both variables in the child gives the same result on a desktop as on
    // a machine without a screen.
    auto r = RunProgram(kProgram, {"--frames", "3", "--prefs", dir.File("prefs.db")},
                        {.unset = {"DISPLAY", "WAYLAND_DISPLAY"}, .set = {}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("No display (DISPLAY and WAYLAND_DISPLAY are unset): running headless"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.rfind("morphway: 3 frames", 0), 0u) << r.out;
}

TEST(ProgramTest, LogLevelFiltersTheLines) {
    testsupport::TempDir dir;
    auto r = RunProgram(kProgram, Headless(dir, {"--frames", "70", "--log-level", "warning"}));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err.find("[info]"), std::string::npos) << r.err;
    // The summary goes to stdout and has to appear even when the log level hides the info lines on
    // stderr.
    EXPECT_EQ(r.out.rfind("morphway: 70 frames", 0), 0u) << r.out;
}

TEST(ProgramTest, ExitAfterTheFirstFixedStep) {
    testsupport::TempDir dir;
    // No --frames or --seconds is given, so the flag alone has to end the run.
    auto r = RunProgram(kProgram, Headless(dir, {"--exit-after-first-step"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // 1/60 s frames: the first 0.02 s fixed step falls in the second frame.
    EXPECT_EQ(r.out.rfind("morphway: first fixed step\nmorphway: 2 frames,", 0), 0u) << r.out;
}

TEST(ProgramTest, SigintAndSigtermStopTheRunCleanly) {
    for (int signo : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signo);
        testsupport::TempDir dir;
        // Without a frame or time limit the run is meant to go on until the signal arrives. Each
        // signal gets its own child and store.
        ChildProcess child(kProgram, Headless(dir, {}));
        // A signal that comes before the program handles it would kill it by default action and
        // show up in r.signal, so the test waits for this sign of life first.
        ASSERT_TRUE(child.WaitForStderr("morphway ", std::chrono::seconds(20))) << child.Stderr();
        child.Signal(signo);
        auto r = child.Wait(std::chrono::seconds(20));
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.signal, 0) << "killed instead of stopping";
        // Not 0: the run did not end the way it was asked to.
        EXPECT_EQ(r.exitCode, 128 + signo);
        EXPECT_NE(r.err.find("Stopping on signal " + std::to_string(signo)), std::string::npos)
            << r.err;
        // The summary must still be printed after a stop by signal, with whatever frame count was
        // reached.
        EXPECT_TRUE(std::regex_search(r.out, std::regex("^morphway: \\d+ frames, "))) << r.out;
    }
}

TEST(ProgramTest, PrefsDumpPrintsTheStoreAPreviousRunWrote) {
    testsupport::TempDir dir;
    const std::string store = dir.File("prefs.db");
    {
        // The store is written by the test process itself and closed before the child opens the
        // same file.
        engine::PlayerPrefs::Open(store);
        engine::PlayerPrefs::SetInt("Level", 3);
        engine::PlayerPrefs::SetInt("Cash", -20);
        // 0.5 is exact in binary, so the value survives the change between float and double and
        // can be compared for equality.
        engine::PlayerPrefs::SetFloat("Volume", 0.5f);
        // The quote and the backslash need escaping in JSON, and the last two bytes are é in
        // UTF-8, so the dump has to handle both.
        engine::PlayerPrefs::SetString("Name", "quote \" and \\ and \xc3\xa9");
        engine::PlayerPrefs::Close();
        // Leaves this process with a store that is not tied to the temporary directory.
        engine::PlayerPrefs::OpenInMemory();
    }
    // A game run in between opens and closes the store; nothing may be lost.
    auto run = RunProgram(kProgram, Headless(dir, {"--frames", "30"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    auto r = RunProgram(kProgram, {"--prefs", store, "--prefs-dump"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With false as the third argument a parse error yields a discarded value instead of an
    // exception, so the assertion below can show the output.
    nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << r.out;
    // The run adds keys of its own (analytics counters and the like); ours are all intact.
    const auto expected = nlohmann::json::parse(
        R"({"Cash": -20, "Level": 3, "Name": "quote \" and \\ and é", "Volume": 0.5})");
    // A key missing from the dump is inserted as null by operator[], which differs from the
    // expected value and fails under that key's name.
    for (const auto& [key, value] : expected.items()) EXPECT_EQ(dump[key], value) << key;
}

TEST(ProgramTest, PrefsDumpOfAMissingStoreIsEmptyAndCreatesNothing) {
    testsupport::TempDir dir;
    // The folder "sub" does not exist either. A missing store counts as an empty one, not as an
    // error, and dumping it must not create the file.
    const std::string store = dir.File("sub/none.db");
    auto r = RunProgram(kProgram, {"--prefs-dump", "--prefs", store});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "{}\n");
    EXPECT_FALSE(std::filesystem::exists(store));
}

TEST(ProgramTest, PrefsDumpOfADamagedStoreFailsAndKeepsTheBytes) {
    testsupport::TempDir dir;
    const std::string store = dir.File("prefs.db");
    // 4096 bytes of 'x' are no valid store, and the known content lets the test recognise them
    // later under any file name.
    const std::string garbage(4096, 'x');
    { std::ofstream(store, std::ios::binary) << garbage; }
    auto r = RunProgram(kProgram, {"--prefs-dump", "--prefs", store});
    // Bad input found before anything ran.
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.err.find("cannot read the preference store"), std::string::npos) << r.err;
    // Even an empty object on stdout would make the damaged store look like an empty one.
    EXPECT_EQ(r.out.find('{'), std::string::npos) << r.out;
    // The damaged bytes are still somewhere in the directory (moved aside or left in place).
    bool kept = false;
    // Compares whole contents, not names, so a renamed file counts as long as it lies directly in
    // this directory and no byte has changed.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        kept = kept || bytes == garbage;
    }
    EXPECT_TRUE(kept);
}

}  // namespace
