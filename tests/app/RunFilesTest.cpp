// The files a run reads and writes, through the real program: outputs that would overwrite the
// store or the data are refused before the run, outputs are replaced only by complete files, a
// write that fails is a failure, special files never hang a start, two first starts at once
// both keep their progress; and the one exit-status rule over all of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using apptest::ChildProcess;
using apptest::RunProgram;

// Each case builds its files in a temporary folder, runs the built binary as a child process, and
// judges it by exit status, captured output and what is left on disk. SeedStore plants a key
// through the engine's own PlayerPrefs and StoreIntact reads it back through the program's dump,
// so the pair brackets a run that must not harm the store. Cases that need a full or read-only
// disk run the program under unshare in a private mount namespace, and skip when unshare is absent
// or the mount fails. This process closes its own handle on a store before a child is expected to
// write to it.
const std::string kProgram = MORPHWAY_BINARY;

// Gives an empty string when the file cannot be opened, so a comparison with non-empty text fails
// for a missing file too.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary: it truncates the old file and is closed at the semicolon, so a child
// started right after sees all the bytes.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A data folder of our own: a copy of the game's, which the cases may spoil.
std::string CopyData(const testsupport::TempDir& dir) {
    const std::string data = dir.File("data");
    // No overwrite option is given, so fs::copy throws if a file is already there: call this once
    // for each TempDir.
    fs::copy(testsupport::SourceDir() + "/data", data, fs::copy_options::recursive);
    return data;
}

// The store a previous run left: one key the cases look for.
void SeedStore(const std::string& path) {
    engine::PlayerPrefs::Open(path);
    engine::PlayerPrefs::SetInt("Level", 7);
    // Closed before any child starts, so this process holds no handle on the file. The in-memory
    // store opened next keeps later PlayerPrefs calls in this process away from it.
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::OpenInMemory();
}

bool StoreIntact(const std::string& path) {
    auto r = RunProgram(kProgram, {"--prefs", path, "--prefs-dump"});
    // The last argument turns parse exceptions off: output that is not JSON becomes a discarded
    // value. That has to be tested before value() is called, because value() throws on anything
    // but an object.
    const auto j = nlohmann::json::parse(r.out, nullptr, false);
    // The default of -1 can never equal 7, so a store that lost the key fails just like one with a
    // changed value.
    return r.exitCode == 0 && !j.is_discarded() && j.value("Level", -1) == 7;
}

TEST(RunFilesTest, OutputsThatAreTheStoreOrADataFileAreRefusedBeforeTheRun) {
    testsupport::TempDir dir;
    const std::string data = CopyData(dir);
    const std::string store = dir.File("prefs.db");
    SeedStore(store);
    // A symbolic link can be resolved to the store's path, but the hard link below is a second
    // name with no target to follow. Only the file's identity, not its path text, shows that it is
    // the store.
    ASSERT_EQ(symlink(store.c_str(), dir.File("link.db").c_str()), 0);
    ASSERT_EQ(link(store.c_str(), dir.File("hard.db").c_str()), 0);
    // The folder must exist for "sub/../prefs.db" to resolve: the system looks up "sub" before it
    // steps back out of it.
    fs::create_directory(dir.File("sub"));
    const std::string levels = data + "/levels.json";
    const std::string levelsBefore = Read(levels);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Messages are fragments to search for. Some cases pin the flag and the path as typed; others
    // check only the verdict. The "-wal" case covers SQLite's side file, which holds committed
    // data even though it is not the database itself.
    const std::vector<Case> cases = {
        {{"--events-log", store}, "--events-log: " + store + " is the preference store"},
        {{"--events-log", dir.File("link.db")}, "is the preference store"},
        {{"--events-log", dir.File("hard.db")}, "is the preference store"},
        {{"--events-log", dir.File("sub/../prefs.db")}, "is the preference store"},
        {{"--events-log", store + "-wal"}, "is a file of the preference store"},
        {{"--screenshot", store, "--frames", "1"}, "--screenshot: " + store + " is the preference store"},
        {{"--screenshot", dir.File("link.db"), "--frames", "1"}, "is the preference store"},
        {{"--events-log", levels}, "is the data file " + levels},
        {{"--events-log", dir.File("x.png"), "--screenshot", dir.File("x.png"), "--frames", "1"},
         "name the same file"},
        {{"--frame-stats", dir.File("link.db")}, "--frame-stats: " + dir.File("link.db") +
                                                     " is the preference store"},
        {{"--frame-stats", levels}, "is the data file " + levels},
        {{"--events-log", dir.File("y.txt"), "--frame-stats", dir.File("y.txt")},
         "--events-log and --frame-stats name the same file"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        std::vector<std::string> args = {"--headless", "--prefs", store, "--data", data};
        // The case's flags follow a valid store and data folder, so the output path is the only
        // thing wrong with the command line.
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunProgram(kProgram, args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Two outputs with the same name clash with each other, not with an existing file, so the
        // "refusing" wording is expected only of the other cases.
        if (c.message.find("same file") == std::string::npos) {
            EXPECT_NE(r.err.find("refusing to write over it"), std::string::npos) << r.err;
        }
        // Status 2 alone would not show when the refusal came. The run summary's "frames," must be
        // missing from stdout as well.
        EXPECT_EQ(r.out.find("frames,"), std::string::npos) << "ran anyway: " << r.out;
    }
    // The cases share one store and one data folder, so a single check after the loop covers them
    // all.
    EXPECT_TRUE(StoreIntact(store));
    EXPECT_EQ(Read(levels), levelsBefore);
}

TEST(RunFilesTest, TheEventLogReplacesTheOldFileOnlyWhenComplete) {
    testsupport::TempDir dir;
    const std::string log = dir.File("events.jsonl");
    // The old text is deliberately not JSON. If the run appended to the file or left it in place,
    // the line "old" would fail the check on each line below.
    WriteFile(log, "old\n");
    auto r = RunProgram(kProgram, {"--headless", "--autoplay", "--prefs", dir.File("p.db"),
                                   "--events-log", log, "--seconds", "20"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines)
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    // An empty log would pass the loop without checking anything, so a minimum count is needed.
    EXPECT_GT(lines, 10);
    // No temporary file is left behind.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().rfind(".events.jsonl.", 0), std::string::npos)
            << e.path();
}

// The program with its event log on a full disk: a 64 kB file system of its own, mounted in a
// user namespace (no privileges needed where those are allowed). `kept` gets what the log file
// held when the program ended; it starts as "old".
apptest::ChildResult RunOnFullDisk(const std::string& kept, std::vector<std::string> args) {
    // In the script $1 is the mount point and $2 the place for the kept copy; after "shift 2" the
    // rest is the program with its arguments. Status 77 is reserved for a failed mount. The log is
    // copied out before the shell ends, because the tmpfs disappears with its namespace, and rc is
    // saved first because cp would replace $?.
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 77; echo old > \"$1/e.jsonl\"; "
        "d=\"$1\"; k=\"$2\"; shift 2; \"$@\"; rc=$?; cp \"$d/e.jsonl\" \"$k\"; exit $rc";
    // Must outlive the child, which mounts over this folder; it is removed only after RunProgram
    // has returned.
    testsupport::TempDir mountPoint;
    // -m gives the child its own mount table and -r maps the user to root in a new user namespace,
    // which mount needs. The "sh" after the script fills $0, so the mount point lands in $1.
    std::vector<std::string> sh = {"-m", "-r", "/bin/sh", "-c", script, "sh", mountPoint.path(),
                                   kept, kProgram};
    // The folder is created in here, so callers cannot know its path; they write "@log" and get
    // "<mount point>/e.jsonl".
    for (std::string& a : args)
        if (a == "@log") a = mountPoint.path() + "/e.jsonl";
    sh.insert(sh.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/unshare", sh);
}

TEST(RunFilesTest, AnEventLogThatCannotBeWrittenWholeFailsTheRunAndKeepsTheOldFile) {
    if (access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "no unshare";
    testsupport::TempDir dir;
    // Only the log is on the small disk. The store stays in the ordinary temporary folder, so a
    // failure can come from the log alone, and the long run is there to outgrow 64 kB.
    auto r = RunOnFullDisk(dir.File("kept"), {"--headless", "--autoplay", "--prefs",
                                              dir.File("p.db"), "--events-log", "@log",
                                              "--seconds", "300"});
    if (r.exitCode == 77) GTEST_SKIP() << "no user namespaces here: " << r.err;
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the log was not saved"), std::string::npos) << r.err;
    // The script's echo adds the newline. An unchanged copy shows that the failed write never
    // reached the file under its final name.
    EXPECT_EQ(Read(dir.File("kept")), "old\n");
}

TEST(RunFilesTest, SpecialFilesAsInputsAreRefusedAtOnce) {
    testsupport::TempDir dir;
    const std::string data = CopyData(dir);
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here. A program
    // that opened it without looking at the file type first would wait forever.
    ASSERT_EQ(mkfifo(dir.File("fifo.db").c_str(), 0600), 0);
    // mkfifo fails when the name is taken, so the copied file has to go first.
    fs::remove(data + "/levels.json");
    ASSERT_EQ(mkfifo((data + "/levels.json").c_str(), 0600), 0);
    fs::create_directory(dir.File("folder.db"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--prefs", dir.File("fifo.db"), "--frames", "1"},
         "--prefs: " + dir.File("fifo.db") + " is a FIFO, not a preference store"},
        {{"--prefs", dir.File("fifo.db"), "--prefs-dump"}, "is a FIFO, not a preference store"},
        {{"--prefs", dir.File("folder.db"), "--frames", "1"}, "is a directory"},
        {{"--prefs", dir.File("p.db"), "--data", data, "--frames", "1"},
         "--data: " + data + "/levels.json is a FIFO, not a data file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildProcess child(kProgram, args);
        // The child is waited for with a limit, so a blocked start is reported as timedOut instead
        // of stalling the whole suite.
        auto r = child.Wait(std::chrono::seconds(20));
        EXPECT_FALSE(r.timedOut) << "hung";
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(RunFilesTest, TwoFirstStartsOnAFreshStoreBothSave) {
    // Whether the two starts collide depends on timing, so the case is tried four times, each in a
    // new folder where no store exists yet.
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE(trial);
        testsupport::TempDir dir;
        // The folder "fresh" is not created here, so the two programs also compete to create it.
        const std::string store = dir.File("fresh/prefs.db");
        // The list ends with "--seed" and no value; withSeed copies it and appends one, giving
        // "--seed 1" or "--seed 2".
        const std::vector<std::string> args = {"--headless", "--autoplay", "--prefs", store,
                                               "--seconds", "25", "--seed"};
        auto withSeed = [&](const char* seed) {
            auto a = args;
            a.push_back(seed);
            return a;
        };
        ChildProcess a(kProgram, withSeed("1"));
        // Both children are started before either is waited for. Calling RunProgram twice would
        // run them one after the other and there would be no race.
        ChildProcess b(kProgram, withSeed("2"));
        auto ra = a.Wait();
        auto rb = b.Wait();
        for (const auto* r : {&ra, &rb}) {
            EXPECT_EQ(r->exitCode, 0) << r->err;
            EXPECT_EQ(r->err.find("kept in memory"), std::string::npos) << r->err;
            // "not an error" is SQLite's text for its OK code. Finding it in a message would mean
            // a failure was reported with the wrong reason.
            EXPECT_EQ(r->err.find("not an error"), std::string::npos) << r->err;
        }
        // Both won their first race; whichever wrote last, the store holds a win.
        auto dump = RunProgram(kProgram, {"--prefs", store, "--prefs-dump"});
        const auto j = nlohmann::json::parse(dump.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << dump.out << dump.err;
        EXPECT_GE(j.value("Level", 0), 1) << dump.out;
    }
}

TEST(RunFilesTest, AStoreOnAReadOnlyDiskIsReadDumpedAndNamedForWhatItIs) {
    if (access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "no unshare";
    testsupport::TempDir dir;
    fs::create_directory(dir.File("ro"));
    const std::string store = dir.File("ro/prefs.db");
    // Seeded while the folder is still writable; the read-only mount exists only inside the
    // child's namespace.
    SeedStore(store);
    // The folder bind-mounted read-only in a user namespace, then a dump and a run.
    const std::string script =
        "mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" || exit 77; "
        "\"$2\" --prefs \"$1/prefs.db\" --prefs-dump || exit 10; "
        "\"$2\" --headless --frames 5 --prefs \"$1/prefs.db\"";
    // The folder is first bound onto itself because only a mount point can be remounted read-only,
    // and its path stays the same for the messages below. Status 77 means the mount failed and 10
    // that the dump failed; otherwise the shell passes on the status of the run.
    auto r = RunProgram("/usr/bin/unshare", {"-m", "-r", "/bin/sh", "-c", script, "sh",
                                             dir.File("ro"), kProgram});
    if (r.exitCode == 77) GTEST_SKIP() << "no user namespaces here: " << r.err;
    // The run plays from memory; what it changed cannot be kept, and the exit status says so.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // Dump and run share one stdout. The JSON is everything before the run's first "morphway:"
    // line; without such a line find gives npos and substr keeps the whole text.
    const auto dump = nlohmann::json::parse(r.out.substr(0, r.out.find("morphway:")), nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << r.out;
    EXPECT_EQ(dump.value("Level", -1), 7);
    EXPECT_NE(r.err.find(store + " can be read but not written (Read-only file system)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(" change(s) of this run are lost: " + store +
                         " can be read but not written (Read-only file system)"),
              std::string::npos)
        << r.err;
    // The store does exist, so an error about a missing file would name the wrong cause.
    EXPECT_EQ(r.err.find("No such file or directory"), std::string::npos) << r.err;
}

TEST(RunFilesTest, AStoreAnotherProgramKeepsLockedIsUsedInMemoryAndTheHolderNamed) {
    testsupport::TempDir dir;
    const std::string store = dir.File("prefs.db");
    SeedStore(store);
    // A plain SQLite connection in this test process plays the other program, which is why the
    // expected holder is getpid().
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    // The exclusive transaction is left open, so the lock lasts for the child's whole life. The
    // inserted row is never committed.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('x', 1)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    auto r = RunProgram(kProgram, {"--headless", "--frames", "5", "--prefs", store});
    // Releases the lock and drops the extra row; StoreIntact below needs the store free again.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(r.exitCode, 1) << r.err;  // the run's changes could not be kept
    EXPECT_NE(r.err.find(" change(s) of this run are lost: cannot write " + store + ": process "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("PlayerPrefs: cannot write " + store + ": process " +
                         std::to_string(getpid())),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("keeps it locked; preferences are kept in memory"), std::string::npos)
        << r.err;
    EXPECT_TRUE(StoreIntact(store));
}

// Data the game cannot run on stops the start before anything is played or stored: the line
// names the file, the pointer and the problem, and the status is the bad-input one.
TEST(RunFilesTest, BrokenDataStopsTheStartWithItsLineAndStatus2) {
    testsupport::TempDir dir;
    const std::string store = dir.File("p.db");
    SeedStore(store);
    const std::string data = CopyData(dir);
    struct Case {
        const char* file;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"levels.json", R"({"Data": []})",
         "levels.json: /Data: the level list is empty: the race needs at least one level"},
        // Before, the ads were only left off and the run ended as a success.
        {"ads_settings.json", R"({"interstitialGap": "soon"})",
         "ads_settings.json: /interstitialGap: "},
        // Before, these two aborted the program.
        {"ads_settings.json", R"({"interstitialGap": 1e400})",
         "ads_settings.json: /interstitialGap: the number 1e400 is too large to read"},
        {"sdk_sim.json", R"({"admob": {"fillRate": 1e400}})",
         "sdk_sim.json: not valid JSON: /admob/fillRate: the number 1e400 is too large to read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The shipped text is kept and written back at the end of each pass. Otherwise an earlier
        // broken file, such as the empty level list, could stop the start before the next case's
        // file is reported.
        const std::string shipped = Read(data + "/" + c.file);
        WriteFile(data + "/" + c.file, c.text);
        auto r = RunProgram(kProgram, {"--headless", "--autoplay", "--frames", "600", "--data",
                                       data, "--prefs", store});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // Each expected line begins with the file's name, so putting the folder in front pins the
        // full path, as in "<data>/levels.json: /Data: ...".
        EXPECT_NE(r.err.find(data + "/" + c.line), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("frames"), std::string::npos) << "no run: " << r.out;
        WriteFile(data + "/" + c.file, shipped);
    }
    EXPECT_TRUE(StoreIntact(store));
}

TEST(RunFilesTest, ExitStatusFollowsOneRule) {
    testsupport::TempDir dir;
    const std::string store = dir.File("p.db");
    SeedStore(store);
    const std::string damaged = dir.File("damaged.db");
    // A SQLite database starts with a fixed header, so a page of 'x' exists and is readable but
    // cannot be opened as a store.
    WriteFile(damaged, std::string(4096, 'x'));
    const std::string data = CopyData(dir);
    const std::string badData = dir.File("bad");
    // Each bad folder is a full copy with one file replaced, so nothing else can cause the status
    // 2.
    fs::copy(data, badData, fs::copy_options::recursive);
    WriteFile(badData + "/levels.json", "{\"Data\": [{\"platforms\": [\"Nowhere\"]}]}");
    const std::string badAds = dir.File("badads");
    fs::copy(data, badAds, fs::copy_options::recursive);
    WriteFile(badAds + "/ads_settings.json", "{\"interstitialGap\": \"soon\"}");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
    };
    // The rule in numbers: 0 when the program did what was asked, 2 when a flag, a path or an
    // input file was unusable.
    const std::vector<Case> cases = {
        {"a finished run", {"--frames", "5"}, 0},
        {"help", {"--help"}, 0},
        {"a dump", {"--prefs-dump"}, 0},
        {"a bad flag value", {"--frames", "x"}, 2},
        {"an unknown flag", {"--nope"}, 2},
        {"an unknown --sim key", {"--frames", "5", "--sim", "admob.nothing=1"}, 2},
        {"a bad --sim value", {"--frames", "5", "--sim", "admob.profile=sometimes"}, 2},
        {"a scene the game lacks", {"--frames", "5", "--scene", "9"}, 2},
        {"broken data", {"--frames", "5", "--data", badData}, 2},
        {"broken ads settings", {"--frames", "5", "--data", badAds}, 2},
        {"an events log in a missing folder", {"--frames", "5", "--events-log", dir.File("no/e.jsonl")}, 2},
        {"a screenshot in a missing folder",
         {"--frames", "5", "--screenshot", dir.File("no/s.png")}, 2},
        {"an output over the store", {"--frames", "5", "--events-log", store}, 2},
        {"a dump of a damaged store", {"--prefs", damaged, "--prefs-dump"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--headless"};
        bool prefsGiven = false;
        for (const auto& a : c.args) prefsGiven = prefsGiven || a == "--prefs";
        // Cases without a store of their own get the seeded one, so they never depend on the
        // default location. The damaged-store case passes its own --prefs and must not receive a
        // second.
        if (!prefsGiven) args.insert(args.end(), {"--prefs", store});
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunProgram(kProgram, args);
        EXPECT_EQ(r.exitCode, c.status) << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("error"), std::string::npos) << r.err;
        }
    }
    // The damaged store was only read, not moved aside.
    EXPECT_EQ(Read(damaged), std::string(4096, 'x'));
}

}  // namespace
