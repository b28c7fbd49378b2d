// Faults of the store's file: damage, another program's database, read-only places, full disk.
// Each is reported with one error line and never stops the game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/PrefsTestHelpers.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using prefstest::FilesStartingWith;
using prefstest::ReadFile;
using prefstest::WriteFile;
namespace fs = std::filesystem;

// These tests put a store file into a bad state, open it through PlayerPrefs and check three
// things: the log lines, the values the game sees and the files left in the folder. The bad states
// are built by helpers that write real stores and then cut, overwrite or alter them, partly
// through raw SQLite. Parameter tables pair each state with its expected error text, and one test
// body serves a whole table. PlayerPrefs is one store for the whole process, so it is closed
// before a file is touched directly and before a fork that must not share it.
void ExecSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A real store of several pages, closed cleanly.
void WriteStoreWithProgress(const std::string& path) {
    ASSERT_TRUE(PlayerPrefs::Open(path));
    // 200 values of 300 characters make about 60,000 bytes, enough for the damage cases to hit
    // pages past the first. The letter follows the number, so entry3 is 300 times 'd', which later
    // tests check.
    for (int i = 0; i < 200; ++i)
        PlayerPrefs::SetString("entry" + std::to_string(i), std::string(300, 'a' + i % 26));
    PlayerPrefs::SetInt("UserCash", 1234);
    // The callers go on to cut, overwrite or copy the file directly, so no connection may still
    // hold it.
    PlayerPrefs::Close();
}

std::string RandomBytes(size_t n) {
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

struct Damage {
    const char* name;
    // Leaves the bad file at `path`; may leave companion files (-wal) next to it.
    std::function<void(const std::string& path)> make;
    // A reason that ends in ')' is complete and the whole error line is compared. One that ends in
    // '(' is only the start, because SQLite's own wording follows.
    const char* reason;  // part of the error line
};

// The names become parts of test names, so they may hold only letters, digits and underscores and
// must differ from each other.
std::vector<Damage> DamageCases() {
    return {
        {"truncated_store",
         [](const std::string& p) {
             WriteStoreWithProgress(p);
             // The first page with the database header survives, so the file still looks like
             // SQLite, but pages that it refers to are gone.
             fs::resize_file(p, fs::file_size(p) / 2);
         },
         "is damaged ("},
        {"store_with_a_garbled_page",
         [](const std::string& p) {
             WriteStoreWithProgress(p);
             std::string bytes = ReadFile(p);
             // The bytes overwritten next lie in the fourth page of 4096 bytes, so the file must
             // reach past 16384 for the damage to land inside it.
             ASSERT_GT(bytes.size(), 4u * 4096);
             // Overwrites offsets 12296 to 12887. The first 8 bytes of the page, the length of a
             // b-tree leaf header, stay as they were, and the database header on the first page is
             // untouched, so the damage shows only when this page is looked at.
             for (size_t i = 3 * 4096 + 8; i < 3 * 4096 + 600; ++i) bytes[i] = '\x5a';
             WriteFile(p, bytes);
         },
         "is damaged ("},
        {"random_bytes", [](const std::string& p) { WriteFile(p, RandomBytes(8192)); },
         "is damaged (file is not a database)"},
        {"text_file", [](const std::string& p) { WriteFile(p, "coins=100\nlevel=3\n"); },
         "is damaged (file is not a database)"},
        {"another_programs_database",
         [](const std::string& p) {
             // A healthy database, so SQLite itself has no complaint; it is refused for its
             // tables, which the error line names.
             ExecSql(p,
                     "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
                     "CREATE TABLE orders(id INTEGER, total REAL);"
                     "INSERT INTO users(name) VALUES('Ann'), ('Bo');");
         },
         "is not a preference store of this game (tables: users, orders)"},
        {"another_programs_database_with_an_id",
         [](const std::string& p) {
             // The table carries the store's own name, prefs, so it is the application id that
             // gives the file away. 1234567 is 0x0012d687 in the error line.
             ExecSql(p, "PRAGMA application_id=1234567; CREATE TABLE prefs(key, value);");
         },
         "is not a preference store of this game (application id 0x0012d687)"},
        {"store_of_a_newer_version",
         [](const std::string& p) {
             WriteStoreWithProgress(p);
             // The store is otherwise intact and of this game; only its format number is higher
             // than the 1 used in the next case. It is moved aside like the others, so its
             // contents are kept.
             ExecSql(p, "PRAGMA user_version=2;");
         },
         "is not a preference store of this game (written by a newer version, format 2)"},
        {"store_table_without_its_key_and_type_check",
         [](const std::string& p) {
             // Our marks and columns, but a table that takes anything and no key to replace by.
             ExecSql(p, "PRAGMA application_id=1297567814; PRAGMA user_version=1; "
                        "CREATE TABLE prefs(key, value); INSERT INTO prefs VALUES('UserCash', x'00');"
                        "INSERT INTO prefs VALUES('UserCash', 5);");
         },
         "is not a preference store of this game (unexpected table definition)"},
        {"another_programs_database_with_its_log",
         [](const std::string& p) {
             // The other program still has it open: its latest rows are only in the -wal file.
             const std::string src = p + ".src";
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(src.c_str(), &db), SQLITE_OK);
             sqlite3_exec(db,
                          "PRAGMA journal_mode=WAL; CREATE TABLE notes(t TEXT);"
                          "INSERT INTO notes VALUES('kept in the log');",
                          nullptr, nullptr, nullptr);
             // Without automatic checkpoints the following insert stays in the -wal file and is
             // not copied back into the database.
             sqlite3_wal_autocheckpoint(db, 0);
             sqlite3_exec(db, "INSERT INTO notes VALUES('also in the log');", nullptr, nullptr,
                          nullptr);
             // Both files are copied while the connection is open. Closing the last connection
             // would move the log into the database and delete it, and there would be no -wal left
             // to copy.
             fs::copy_file(src, p);
             fs::copy_file(src + "-wal", p + "-wal");
             sqlite3_close(db);
             fs::remove(src);
         },
         "is not a preference store of this game (tables: notes)"},
    };
}

class DamagedStore : public testing::TestWithParam<Damage> {
protected:
    // Closes the store before dir_ is destroyed, and leaves none open for the next test.
    void TearDown() override { PlayerPrefs::Close(); }
    testsupport::TempDir dir_;
};

TEST_P(DamagedStore, IsMovedAsideWithOneErrorAndTheGameStartsFromDefaults) {
    const std::string path = dir_.File("prefs.db");
    GetParam().make(path);
    // Read before the store is opened, because opening moves the file away from this path.
    const std::string original = ReadFile(path);
    const bool hadLog = fs::exists(path + "-wal");
    const std::string originalLog = hadLog ? ReadFile(path + "-wal") : "";

    LogCapture log;
    EXPECT_TRUE(PlayerPrefs::Open(path));
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    const auto aside = FilesStartingWith(dir_.path(), "prefs.db.corrupt-");
    // One file moved aside, or two when a log lay next to it.
    ASSERT_EQ(aside.size(), hadLog ? 2u : 1u);
    const std::string& line = errors[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    const std::string reason = GetParam().reason;
    const std::string start = "PlayerPrefs: " + path + " " + reason;
    const std::string end = "; moved it to " + dir_.File(aside[0]) + " and starting from defaults";
    // For a complete reason the line must match to the letter. Otherwise only its start and its
    // end are fixed, with SQLite's text between them.
    if (reason.back() == ')') {
        EXPECT_EQ(line, start + end);
    } else {  // SQLite's own words for the damage follow
        EXPECT_EQ(line.rfind(start, 0), 0u) << line;
        EXPECT_TRUE(line.size() > end.size() &&
                    line.compare(line.size() - end.size(), end.size(), end) == 0)
            << line;
    }
    // Nothing is lost: the bad file is kept byte for byte, with its log.
    EXPECT_EQ(ReadFile(dir_.File(aside[0])), original);
    if (hadLog) {
        // SQLite finds a log by the name of its database plus "-wal", so the two must keep
        // matching names for the log to be usable later.
        EXPECT_EQ(aside[1], aside[0] + "-wal");
        EXPECT_EQ(ReadFile(dir_.File(aside[1])), originalLog);
    }

    EXPECT_TRUE(PlayerPrefs::IsPersistent());
    // A moved file must leave an empty store that can be written to: no old value shows through,
    // and defaults apply.
    EXPECT_EQ(PlayerPrefs::DumpJson(), "{}");
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash", 100), 100);
    PlayerPrefs::SetInt("UserCash", 150);
    PlayerPrefs::Close();

    LogCapture again;
    EXPECT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 150);
    EXPECT_TRUE(again.Texts(LogLevel::Error).empty());
    // The second opening finds the new store in order and moves nothing more aside.
    EXPECT_EQ(FilesStartingWith(dir_.path(), "prefs.db.corrupt-").size(), aside.size());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStore, testing::ValuesIn(DamageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class StoreFile : public testing::Test {
protected:
    void TearDown() override { PlayerPrefs::Close(); }
    testsupport::TempDir dir_;
};

TEST_F(StoreFile, AZeroLengthFileIsNamedAndBecomesAnEmptyStore) {
    const std::string path = dir_.File("prefs.db");
    WriteFile(path, "");
    // Left empty by something a while ago (a file that new may be another copy's first start).
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    LogCapture log;
    EXPECT_TRUE(PlayerPrefs::Open(path));
    // The whole list is compared, so this also proves that there is exactly one error line.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"PlayerPrefs: " + path +
                                       " is empty (0 bytes); starting from defaults"});
    EXPECT_EQ(PlayerPrefs::DumpJson(), "{}");
    PlayerPrefs::SetInt("Level", 1);
    PlayerPrefs::Close();
    // An empty file holds nothing worth keeping, so no copy is set aside and the store is created
    // in its place.
    EXPECT_TRUE(FilesStartingWith(dir_.path(), "prefs.db.corrupt-").empty());
    EXPECT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
}

// Stores that open in place, with one error line and a copy of what they held before the game
// changed anything.
struct Anomaly {
    const char* name;
    // Leaves the store at `path` (a real one with progress, UserCash 1234, plus the anomaly).
    std::function<void(const std::string& path)> make;
    const char* copyPrefix;  // the copy is <path><copyPrefix><UTC time>
    // Follows the path and a space in the error line. It may stop at an open bracket where the
    // rest of the line is not compared.
    const char* errorPart;   // in the error line
    bool copyHasJournal;     // the copy comes with the journal it was found with
};

// Kills a child in the middle of a big rollback-journal transaction on `path`, as another
// program (or a copy of the game from before its write-ahead log) would leave it.
void LeaveHotJournal(const std::string& path) {
    // The store must be closed before this point: an open SQLite connection may not be carried
    // across a fork.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // Leaves write-ahead logging for a rollback journal, then changes far more than the
        // one-page cache can hold: 3000 rows of 200 characters are about 600,000 bytes. SQLite
        // therefore has to write changed pages into the database before any commit, while the
        // journal holds the old ones.
        sqlite3_exec(db,
                     "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN;"
                     "UPDATE prefs SET value = 999999 WHERE key = 'UserCash';"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                     "INSERT INTO prefs SELECT 'junk' || i, printf('%.200c', 'x') FROM n;",
                     nullptr, nullptr, nullptr);
        // The transaction was never committed, and SIGKILL leaves no chance to roll it back, so
        // the journal stays on disk beside the half-changed file.
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Makes sure the child really left a journal with contents; without one the case would test an
    // ordinary store.
    ASSERT_GT(fs::file_size(path + "-journal"), 0u);
}

std::vector<Anomaly> Anomalies() {
    return {
        {"values_of_types_the_game_never_writes",
         [](const std::string& p) {
             WriteStoreWithProgress(p);
             // Two rows for the "2 value(s)" in the error line: a key that is a blob, and
             // 4294967296, which is 2 to the power of 32 and does not fit the int that GetInt
             // returns.
             ExecSql(p, "INSERT INTO prefs VALUES(x'ff00', 1); "
                        "INSERT INTO prefs VALUES('Big', 4294967296);");
         },
         ".unreadable-", "holds 2 value(s) the game cannot read", false},
        {"a_rollback_journal_left_by_a_killed_program",
         [](const std::string& p) {
             WriteStoreWithProgress(p);
             LeaveHotJournal(p);
         },
         ".journal-", "has a rollback journal left by another program (", true},
    };
}

class StoreAnomaly : public testing::TestWithParam<Anomaly> {
protected:
    void TearDown() override { PlayerPrefs::Close(); }
    testsupport::TempDir dir_;
};

TEST_P(StoreAnomaly, OpensInPlaceWithOneErrorAndKeepsACopyOfWhatItFound) {
    const std::string path = dir_.File("prefs.db");
    GetParam().make(path);
    // In the journal case these are the bytes of the interrupted transaction, before opening rolls
    // it back.
    const std::string original = ReadFile(path);

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(path));
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path + " " + GetParam().errorPart), std::string::npos) << errors[0];
    const auto copies = FilesStartingWith(dir_.path(), std::string("prefs.db") +
                                                           GetParam().copyPrefix);
    // The store alone, or the store together with its journal.
    ASSERT_EQ(copies.size(), GetParam().copyHasJournal ? 2u : 1u);
    EXPECT_NE(errors[0].find(dir_.File(copies[0])), std::string::npos) << errors[0];
    // With a journal the copy must be the file exactly as found, before any rollback, and the
    // journal must carry the matching name, or SQLite would not connect the two.
    if (GetParam().copyHasJournal) {
        EXPECT_EQ(ReadFile(dir_.File(copies[0])), original);
        EXPECT_EQ(copies[1], copies[0] + "-journal");
    } else {
        // This copy is judged by what can be read from it, not byte by byte. DumpFile returns 0 on
        // success, and the values the game can read must be in the dump.
        std::string json, error;
        ASSERT_EQ(PlayerPrefs::DumpFile(dir_.File(copies[0]), json, error), 0) << error;
        EXPECT_NE(json.find("\"UserCash\": 1234"), std::string::npos);
    }
    // The progress is there, nothing that was not written is, and the game goes on.
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 1234);
    // Entry 3 was written with the letter 'a' + 3, which is 'd'.
    EXPECT_EQ(PlayerPrefs::GetString("entry3"), std::string(300, 'd'));
    // The junk rows and the 999999 belonged to the transaction that was never committed, so the
    // rollback must have removed them.
    EXPECT_FALSE(PlayerPrefs::HasKey("junk1"));
    // A value that cannot be read behaves like a missing key and gives the default, not a
    // shortened number.
    EXPECT_EQ(PlayerPrefs::GetInt("Big", -1), -1);
    PlayerPrefs::SetInt("UserCash", 1300);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();

    LogCapture again;
    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 1300);
    // The journal is dealt with at the first opening, so the second is silent. The unreadable rows
    // are still in the file and are reported again.
    EXPECT_EQ(again.Texts(LogLevel::Error).size(),
              GetParam().copyHasJournal ? 0u : 1u);  // unread values stay until written
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreAnomaly, testing::ValuesIn(Anomalies()),
                         [](const auto& info) { return std::string(info.param.name); });

// Copies of the game started at the same moment on one store that does not exist yet: each
// creates or finds it without a complaint, and every write of every copy lands.
TEST_F(StoreFile, SeveralCopiesStartingAtOnceShareOneStore) {
    PlayerPrefs::Close();  // nothing of this process's store may be shared with the children
    const std::string path = dir_.File("prefs.db");
    constexpr int kCopies = 4, kWrites = 200;
    // Serves as the starting signal: the children block reading it, and the read returns 0 once no
    // process holds the write end any more.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<std::pair<pid_t, int>> children;  // pid, read end of its report
    for (int n = 0; n < kCopies; ++n) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child inherits a write end of its own. If it kept it open, its read below would
            // wait for itself forever.
            close(go[1]);
            char c;
            while (read(go[0], &c, 1) > 0) {
            }  // all start when the parent closes the pipe
            // Checks made in a child do not reach the test run of the parent, so the child gathers
            // its complaints as text and sends them through its pipe.
            std::string failed;
            {
                LogCapture log;
                if (!PlayerPrefs::Open(path)) failed += "not persistent\n";
                for (int i = 0; i < kWrites; ++i) {
                    PlayerPrefs::SetInt("c" + std::to_string(n) + "_" + std::to_string(i), i);
                    // All copies compete for this key. The value holds the copy in its thousands
                    // and the write in the rest: copy 2 ends with 2199. This works because kWrites
                    // stays below 1000.
                    PlayerPrefs::SetInt("shared", n * 1000 + i);
                    // Saves after writes 49, 99, 149 and 199, so the copies also commit while the
                    // others are still writing.
                    if (i % 50 == 49 && !PlayerPrefs::Save()) failed += "Save failed\n";
                }
                if (!PlayerPrefs::Close()) failed += "Close failed\n";
                for (const auto& line : log.Texts(LogLevel::Warning)) failed += line + "\n";
                for (const auto& line : log.Texts(LogLevel::Error)) failed += line + "\n";
            }
            (void)!write(report[1], failed.data(), failed.size());
            // Ends the child without running the destructors and exit handlers it inherited from
            // the test program, among them that of the folder the parent still uses.
            _exit(0);
        }
        // The parent must let go of the write end, or reading the report would never come to an
        // end. Done before the next fork, it also keeps later children from inheriting it.
        close(report[1]);
        children.emplace_back(pid, report[0]);
    }
    close(go[0]);
    // Closes the last write end, and this is what releases the waiting children.
    close(go[1]);
    for (auto [pid, fd] : children) {
        std::string failed;
        char buf[1024];
        // Reads to the end before waiting for the child. The other way round, a child with a long
        // report could block on a full pipe while the parent waits for it to exit.
        for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;) failed.append(buf, got);
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(failed, "") << "copy " << pid;
    }

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    // Each copy used keys of its own, so all 4 * 200 = 800 of them must be there with their
    // values.
    int missing = 0;
    for (int n = 0; n < kCopies; ++n)
        for (int i = 0; i < kWrites; ++i)
            if (PlayerPrefs::GetInt("c" + std::to_string(n) + "_" + std::to_string(i), -1) != i)
                ++missing;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("shared") % 1000, kWrites - 1);  // some copy's last write
    // The final dot leaves out SQLite's -wal and -shm files and catches the copies set aside, such
    // as those with .corrupt- in their name.
    for (const auto& f : FilesStartingWith(dir_.path(), "prefs.db."))
        ADD_FAILURE() << "left behind: " << f;
}

TEST_F(StoreFile, RepeatedDamageWithinASecondKeepsEveryCopy) {
    const std::string path = dir_.File("prefs.db");
    // The names of the moved files carry a time, and three rounds can fall into the same second.
    // Each round must still get a name of its own, or a later file would replace an earlier one.
    for (int i = 0; i < 3; ++i) {
        WriteFile(path, "garbage " + std::to_string(i));
        LogCapture log;
        EXPECT_TRUE(PlayerPrefs::Open(path));
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        PlayerPrefs::Close();
    }
    const auto aside = FilesStartingWith(dir_.path(), "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& a : aside) contents.push_back(ReadFile(dir_.File(a)));
    // Only the contents matter here, not which name each file was given, so they are sorted before
    // they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
}

// Read-only places. Checks run in a child process (which drops root rights, so permissions
// hold) and come back as text.
struct ReadOnlyPlace {
    const char* name;
    // Prepares the directory (still writable) and returns the store path in it.
    std::function<std::string(const std::string& dir)> make;
    // Root is not held back by permission bits, so the cases that rely on them need it. A file
    // standing where a directory should be stops root as well.
    bool dropRights;
    const char* errorStart;  // the error line starts with this (after the path is put in)
    bool keepsProgress;      // the values of the file are readable for the run
    // Only the file is read-only; the folder is writable, and SQLite may leave its (empty)
    // shared-memory index and log next to it.
    bool folderWritable = false;
};

std::vector<ReadOnlyPlace> ReadOnlyPlaces() {
    return {
        {"directory_path_is_a_file",
         [](const std::string& dir) {
             // The parent of the store path is a regular file, so no directory can be made there
             // whatever the rights are.
             WriteFile(dir + "/data", "a file where the directory should be");
             return dir + "/data/prefs.db";
         },
         false, "PlayerPrefs: cannot create the directory of {path} (", false},
        {"read_only_directory", [](const std::string& dir) { return dir + "/prefs.db"; }, true,
         "PlayerPrefs: cannot create {path} (Permission denied)", false},
        {"read_only_store_with_progress",
         [](const std::string& dir) {
             // The store is written while the folder still allows it; the rights are taken away
             // later, in the test body.
             WriteStoreWithProgress(dir + "/prefs.db");
             return dir + "/prefs.db";
         },
         true, "PlayerPrefs: {path} can be read but not written (Permission denied)", true},
        {"read_only_store_in_a_writable_directory",
         [](const std::string& dir) {
             WriteStoreWithProgress(dir + "/prefs.db");
             return dir + "/prefs.db";
         },
         true, "PlayerPrefs: {path} can be read but not written (Permission denied)", true, true},
        {"damaged_store_in_a_read_only_directory",
         [](const std::string& dir) {
             // Two faults at once: the file is no database, and moving it aside would need write
             // access to the folder. It has to stay where it is, unchanged.
             WriteFile(dir + "/prefs.db", RandomBytes(4096));
             return dir + "/prefs.db";
         },
         true,
         "PlayerPrefs: {path} is damaged (file is not a database) and cannot be moved aside (",
         false},
    };
}

class ReadOnlyStore : public testing::TestWithParam<ReadOnlyPlace> {
protected:
    void TearDown() override { PlayerPrefs::Close(); }
    testsupport::TempDir dir_;
};

TEST_P(ReadOnlyStore, GivesOneErrorTheStoreWorksInMemoryAndTheLossIsReported) {
    const ReadOnlyPlace& place = GetParam();
    const std::string path = place.make(dir_.path());
    const bool existed = fs::exists(path);
    const std::string before = existed ? ReadFile(path) : "";
    // An empty prefix matches every name, so this is the full listing to compare with at the end.
    const auto filesBefore = FilesStartingWith(dir_.path(), "");
    // Comes after the store has been made and its contents read. From here on the folder is closed
    // to a process without root rights.
    if (place.dropRights) prefstest::MakeReadOnlyForChild(dir_.path());
    // Must follow the call above, which would otherwise take the rights away again. It opens up
    // the folder alone and leaves the rights of the store file as they are.
    if (place.folderWritable) fs::permissions(dir_.path(), fs::perms::all);

    std::string expectedStart = place.errorStart;
    // The path is not known until the test runs, so the table holds a placeholder; 6 is the length
    // of "{path}".
    if (auto at = expectedStart.find("{path}"); at != std::string::npos)
        expectedStart.replace(at, 6, path);

    const std::string report = prefstest::RunInChild(
        [&]() -> std::string {
            std::string failed;
            // A failed EXPECT in the child would stay unseen in the parent. Failures are therefore
            // collected as lines of text, and an empty report means that every check held.
            auto check = [&](bool ok, const std::string& what) {
                if (!ok) failed += what + "\n";
            };
            LogCapture log;
            check(!PlayerPrefs::Open(path), "Open reported a persistent store");
            const auto errors = log.Texts(LogLevel::Error);
            check(errors.size() == 1,
                  "expected one error line, got " + std::to_string(errors.size()));
            if (!errors.empty()) {
                const std::string& e = errors[0];
                check(e.rfind(expectedStart, 0) == 0, "unexpected error line: " + e);
                check(e.find("; preferences are kept in memory for this run") != std::string::npos,
                      "error line does not say what happens: " + e);
            }
            // With the store in memory there is no file to name, so the path must be empty too.
            check(!PlayerPrefs::IsPersistent() && PlayerPrefs::Path().empty(),
                  "store claims to be persistent");
            if (place.keepsProgress) {
                check(PlayerPrefs::GetInt("UserCash") == 1234, "progress not readable");
                check(PlayerPrefs::GetString("entry3") == std::string(300, 'd'),
                      "progress not readable");
            } else {
                check(PlayerPrefs::GetInt("UserCash", 100) == 100, "not starting from defaults");
            }
            // These are the two changes that the line at close must count.
            PlayerPrefs::SetInt("UserCash", 99);
            PlayerPrefs::SetString("name", "Bo");
            check(PlayerPrefs::GetInt("UserCash") == 99 && PlayerPrefs::GetString("name") == "Bo",
                  "writes are not kept in memory");
            // Nothing of this run reaches the file: never reported as saved.
            check(!PlayerPrefs::Save(), "Save reported changes as saved that only memory holds");
            check(!PlayerPrefs::Close(), "Close reported changes as saved that are lost");
            const auto after = log.Texts(LogLevel::Error);
            check(after.size() == 2, "expected a second error line at close, got " +
                                         std::to_string(after.size()) + " in all");
            if (after.size() == 2 && !errors.empty()) {
                // Builds the line expected at close from the first one: the prefix is cut off, the
                // count is put in front, and everything from "; preferences" on is dropped. For a
                // read-only store it becomes "PlayerPrefs: 2 change(s) of this run are lost:
                // <path> can be read but not written (Permission denied)".
                const std::string expected = "PlayerPrefs: 2 change(s) of this run are lost: " +
                                             errors[0].substr(std::strlen("PlayerPrefs: "));
                const std::string why = expected.substr(0, expected.find("; preferences"));
                check(after[1] == why, "unexpected error line at close: " + after[1] +
                                           " (expected " + why + ")");
            }
            return failed;
        },
        place.dropRights);
    EXPECT_EQ(report, "");
    if (existed) {
        // Neither the failed Save and Close nor a damaged file's failed move may have altered a
        // byte.
        EXPECT_EQ(ReadFile(path), before);
    }
    auto filesAfter = FilesStartingWith(dir_.path(), "");
    if (place.folderWritable) {
        std::erase_if(filesAfter, [](const std::string& f) {
            return f == "prefs.db-shm" || f == "prefs.db-wal";
        });
        // A log that was left behind must be empty; contents would mean that changes reported as
        // lost had been written after all.
        if (fs::exists(path + "-wal")) {
            EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
        }
    }
    EXPECT_EQ(filesAfter, filesBefore);
}

INSTANTIATE_TEST_SUITE_P(Places, ReadOnlyStore, testing::ValuesIn(ReadOnlyPlaces()),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk, made real by capping the file: SQLite fails the writes with SQLITE_FULL.
class FullDisk : public testing::Test {
protected:
    // Both values are set before any cap exists. The tests later overwrite one and delete the
    // other while writing fails, and then look at which state the file holds.
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(path_));
        PlayerPrefs::SetInt("UserCash", 500);
        PlayerPrefs::SetString("name", "Ann");
    }
    void TearDown() override { PlayerPrefs::Close(); }

    // Writes new big values, each saved, until one cannot be saved, then a few more; returns
    // the keys written.
    std::vector<std::string> FillUp(const std::string& prefix, LogCapture& log) {
        std::vector<std::string> keys;
        const size_t errorsBefore = log.Texts(LogLevel::Error).size();
        // The bound only keeps a cap that does not work from looping forever: 400 values of more
        // than 3000 characters would be over 1.2 million bytes. Normally the first failed Save
        // ends the loop.
        for (int i = 0; i < 400; ++i) {
            keys.push_back(prefix + std::to_string(i));
            PlayerPrefs::SetString(keys.back(), Big(keys.back()));
            if (!PlayerPrefs::Save()) break;
        }
        // Tells a real failure apart from a loop that simply ran out.
        EXPECT_GT(log.Texts(LogLevel::Error).size(), errorsBefore) << "the cap never filled up";
        // Writes made while saving already fails. They must be kept and read back, but may not add
        // error lines of their own.
        for (int i = 0; i < 20; ++i) {
            keys.push_back(prefix + "more" + std::to_string(i));
            PlayerPrefs::SetString(keys.back(), Big(keys.back()));
        }
        // An overwrite and a deletion join the new keys, so every kind of change is waiting when
        // space returns.
        PlayerPrefs::SetInt("UserCash", 600);
        PlayerPrefs::DeleteKey("name");
        return keys;
    }
    // The value starts with its key, so values that were mixed up would be noticed; the padding
    // uses up the room quickly.
    static std::string Big(const std::string& key) { return key + std::string(3000, '#'); }

    testsupport::TempDir dir_;
    // Initialized from dir_, so it must stay declared after it.
    std::string path_ = dir_.File("prefs.db");
};

// An episode runs from the first failed write until writing works again. It gives one error at its
// start and one message at its end, and the next failure after that counts as a new episode.
TEST_F(FullDisk, IsReportedOncePerEpisodeAndNothingIsLostOnceSpaceReturns) {
    LogCapture log;
    PlayerPrefs::LimitFileSize(1);  // no growth beyond the current size
    const auto first = FillUp("a", log);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "PlayerPrefs: cannot save to " + path_ +
                             " (database or disk is full); changes are kept in memory for this "
                             "run and saved once writing works again");
    // The game goes on: every value reads back as written.
    for (const auto& k : first) EXPECT_EQ(PlayerPrefs::GetString(k), Big(k)) << k;
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 600);
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    // Still failing, and a repeated failure inside the same episode adds no second error.
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);

    // Space returns: the writer finds out by itself, without another write or a Save().
    PlayerPrefs::LimitFileSize(0);
    // Waits up to 3000 * 10 ms = 30 seconds and stops as soon as the message appears. Calling
    // Save() here would hide whether the writer retries by itself.
    const std::string recovered = "PlayerPrefs: saving to " + path_ + " works again";
    for (int i = 0; i < 3000 && !log.Contains(recovered); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(log.Contains(recovered));
    PlayerPrefs::SetInt("after", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);

    PlayerPrefs::LimitFileSize(1);  // a second episode is reported again, once
    // The new prefix keeps these keys apart from the first batch, so both batches can be checked
    // after reopening.
    const auto second = FillUp("b", log);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    PlayerPrefs::LimitFileSize(0);
    // Success means that the backlog of the second episode has been written too, before the store
    // is closed.
    EXPECT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::Close();
    LogCapture reopened;
    ASSERT_TRUE(PlayerPrefs::Open(path_));
    EXPECT_TRUE(reopened.Texts(LogLevel::Error).empty());
    // Now the values come from the reopened file and not from memory, including those written
    // while the cap was in force.
    for (const auto* keys : {&first, &second})
        for (const auto& k : *keys) EXPECT_EQ(PlayerPrefs::GetString(k), Big(k)) << k;
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 600);
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
}

TEST_F(FullDisk, ChangesStillUnsavedAtCloseAreReportedAndEarlierValuesStayIntact) {
    // Written before the cap, so it belongs to the values that must survive.
    PlayerPrefs::SetInt("Level", 4);
    LogCapture log;
    PlayerPrefs::LimitFileSize(1);
    const auto keys = FillUp("a", log);
    // The cap is still in place, so closing cannot write the waiting changes and has to report
    // them as lost.
    PlayerPrefs::Close();
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].rfind("PlayerPrefs: ", 0), 0u);
    // The number of lost changes stands before this text and depends on when the cap took hold, so
    // only the fixed parts of the line are compared.
    EXPECT_NE(errors[1].find(" could not be saved to " + path_ +
                             " (database or disk is full) and are lost"),
              std::string::npos)
        << errors[1];

    LogCapture reopened;
    ASSERT_TRUE(PlayerPrefs::Open(path_));
    EXPECT_TRUE(reopened.Texts(LogLevel::Error).empty());
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 500);  // the failed change to 600 never landed
    // The deletion was among the lost changes, so the name is back.
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ann");
    // A full disk must not be taken for a damaged file, so nothing has been moved aside.
    EXPECT_TRUE(FilesStartingWith(dir_.path(), "prefs.db.corrupt-").empty());
}

}  // namespace
