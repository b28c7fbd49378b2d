// Values, types, persistence and lifecycle of the preference store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <variant>

#include <sqlite3.h>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// Picks the setter from the alternative the variant holds, so the type a case was written with
// decides the stored type. The last branch can use std::get without a check because string is the
// one alternative left.
void Store(const std::string& key, const Value& v) {
    if (const int* i = std::get_if<int>(&v)) {
        PlayerPrefs::SetInt(key, *i);
    } else if (const float* f = std::get_if<float>(&v)) {
        PlayerPrefs::SetFloat(key, *f);
    } else {
        PlayerPrefs::SetString(key, std::get<std::string>(v));
    }
}

// Reads back with the getter of the value's own type; defaults that no case uses.
Value Load(const std::string& key, const Value& like) {
    // The defaults are there to be recognised: a missing key or a type mismatch turns into a value
    // that SameBits reports as different, instead of a zero that could pass for the "int zero"
    // case.
    if (std::holds_alternative<int>(like)) return PlayerPrefs::GetInt(key, -12345);
    if (std::holds_alternative<float>(like)) return PlayerPrefs::GetFloat(key, -12345.f);
    return PlayerPrefs::GetString(key, "<default>");
}

bool SameBits(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;  // -0.0 stays -0.0
    }
    return a == b;
}

// The key is a std::string and not a C string, so it can carry an embedded NUL byte.
struct Case {
    std::string key;
    Value value;
};

// Keys must stay distinct, because the tests store the whole list before reading anything back and
// a repeated key would overwrite the earlier case. Text with an embedded NUL needs the length
// constructor: "key\0with NUL" is 3 + 1 + 8 = 12 bytes, while the plain constructor would stop
// after "key".
std::vector<Case> RoundTripCases() {
    using std::numeric_limits;
    return {
        {"int zero", 0},
        {"int max", numeric_limits<int>::max()},
        {"int min", numeric_limits<int>::min()},
        {"int negative", -42},
        {"float tenth", 0.1f},
        {"float whole", 2.0f},
        {"float negative zero", -0.0f},
        {"float smallest subnormal", numeric_limits<float>::denorm_min()},
        {"float max", numeric_limits<float>::max()},
        {"float lowest", numeric_limits<float>::lowest()},
        {"string empty", std::string()},
        {"string unicode", std::string("h\xc3\xa9llo w\xc3\xb6rld \xe2\x9c\x93")},
        {"string with NUL", std::string("a\0b", 3)},
        {"string long", std::string(200000, 'x')},
        {"string that looks like SQL", std::string("x'); DELETE FROM prefs; --")},
        {"", 7},
        {"'; DROP TABLE prefs; --", 8},
        {"key \"quoted\" %s ?1", 9},
        {std::string("key\0with NUL", 12), 10},
        {"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", 11},
        {"not UTF-8 \xff\xfe\xc0", 12},
    };
}

// The file in both write modes; the OnFlush store is never flushed here, so every read below
// comes from what is not yet in the file.
enum class Kind { Memory, File, FileOnFlush };

class PlayerPrefsValues : public testing::TestWithParam<Kind> {
protected:
    // SetUp shares Reopen with the tests, so a store opened again in mid-test has the same write
    // mode and path as the first one.
    void SetUp() override { Reopen(); }
    void TearDown() override {
        // The store and its write mode are static and outlast the fixture, so both are put back
        // here. This runs before dir_ is destroyed, so the file is closed while its directory
        // object still exists.
        PlayerPrefs::Close();
        PlayerPrefs::SetWriteMode(std::nullopt);
    }
    void Reopen() {
        // An open memory store is left alone; after Close a new, empty one is made. The file kinds
        // open the same path again, so what was saved there is expected back.
        if (GetParam() == Kind::Memory) {
            if (!PlayerPrefs::IsOpen()) PlayerPrefs::OpenInMemory();
        } else {
            PlayerPrefs::SetWriteMode(GetParam() == Kind::File ? PlayerPrefs::WriteMode::Background
                                                               : PlayerPrefs::WriteMode::OnFlush);
            ASSERT_TRUE(PlayerPrefs::Open(dir_.File("prefs.db")));
        }
    }
    testsupport::TempDir dir_;
};

// All cases are written before the first read, so a key that is cut short or altered and lands on
// another one shows up as a wrong value and not just as a missing key.
TEST_P(PlayerPrefsValues, EveryValueAndKeyComesBackExactly) {
    const auto cases = RoundTripCases();
    for (const auto& c : cases) Store(c.key, c.value);
    for (const auto& c : cases) {
        SCOPED_TRACE("key: " + c.key);
        EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
        EXPECT_TRUE(SameBits(Load(c.key, c.value), c.value));
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("key"));  // a prefix of a NUL-containing key is another key
}

// No conversion takes place, even where one would be exact: 2.0f is not read as int 2, nor "12" as
// int 12. The caller's default comes back as if the key were absent, and HasKey tells the two
// situations apart.
TEST_P(PlayerPrefsValues, AReadOfAnotherTypeGivesTheDefault) {
    PlayerPrefs::SetInt("i", 5);
    PlayerPrefs::SetFloat("f", 2.0f);
    PlayerPrefs::SetString("s", "12");
    struct Mismatch {
        const char* key;
        const char* getter;
    } const cases[] = {{"i", "float"},  {"i", "string"}, {"f", "int"},
                       {"f", "string"}, {"s", "int"},    {"s", "float"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " read as " + c.getter);
        // Copied into a std::string so that == compares the characters and not the pointers.
        const std::string g = c.getter;
        if (g == "int") {
            EXPECT_EQ(PlayerPrefs::GetInt(c.key, 77), 77);
        } else if (g == "float") {
            EXPECT_EQ(PlayerPrefs::GetFloat(c.key, 7.5f), 7.5f);
        } else {
            EXPECT_EQ(PlayerPrefs::GetString(c.key, "dflt"), "dflt");
        }
        EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
    }
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("absent", 1.0f), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("absent", "none"), "none");
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    // Without a second argument the defaults are 0 and the empty string.
    EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
}

// One key goes from int to string to float and back to int. After each change the getter of the
// previous type must give its default, which shows that the old value was replaced and not kept
// beside the new one under the same key.
TEST_P(PlayerPrefsValues, AWriteReplacesTheValueAndItsType) {
    PlayerPrefs::SetInt("k", 1);
    PlayerPrefs::SetString("k", "now a string");
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "now a string");
    PlayerPrefs::SetFloat("k", 3.25f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("k"), 3.25f);
    PlayerPrefs::SetInt("k", 9);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 9);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.f), -1.f);
}

TEST_P(PlayerPrefsValues, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetString("c", "3");
    PlayerPrefs::DeleteKey("a");
    // Deleting a key that does not exist is allowed and leaves the others as they are.
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("a", 100), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::DumpJson(), "{}");
    PlayerPrefs::SetInt("b", 5);  // the store still takes writes
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 5);
}

TEST_P(PlayerPrefsValues, ANonFiniteFloatIsRefusedAndTheOldValueKept) {
    PlayerPrefs::SetFloat("speed", 1.5f);
    // Capturing starts after the valid write, so the three errors counted below belong to the
    // three refused calls.
    LogCapture log;
    PlayerPrefs::SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("speed", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("fresh", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetFloat("speed"), 1.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
    const auto errors = log.Texts(LogLevel::Error);
    // Fatal on purpose: errors[0] must not be read from an empty list.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0],
              "PlayerPrefs: SetFloat(\"speed\") refused a value that is not a finite number; "
              "the key keeps its value");
}

TEST_P(PlayerPrefsValues, AnOversizedEntryIsRefusedAndTheStoreKeepsSaving) {
    PlayerPrefs::SetString("note", "short");
    PlayerPrefs::SetInt("UserCash", 100);
    LogCapture log;
    // The limit covers key and value together. This value fills it alone, so the four bytes of
    // "note" take the entry to kMaxEntryBytes + 4, the number expected in the message.
    const std::string huge(PlayerPrefs::kMaxEntryBytes, 'h');
    PlayerPrefs::SetString("note", huge);
    // UserCash would fit by itself, but the oversized receipt refuses the whole group, so the
    // balance stays at 100 and not 50. The group logs one error, which makes three for the three
    // calls.
    PlayerPrefs::SetTogether({{"UserCash", 50}, {"receipt", std::string_view(huge)}});
    // Here the key alone uses up the limit, so keys are measured as well as values.
    PlayerPrefs::SetInt(huge, 1);
    EXPECT_EQ(PlayerPrefs::GetString("note"), "short");
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 100);
    EXPECT_FALSE(PlayerPrefs::HasKey("receipt"));
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "PlayerPrefs: SetString(\"note\") refused " +
                             std::to_string(PlayerPrefs::kMaxEntryBytes + 4) +
                             " bytes of key and value (at most " +
                             std::to_string(PlayerPrefs::kMaxEntryBytes) +
                             "); the key keeps its value");
    EXPECT_NE(errors[1].find("none of its keys changed"), std::string::npos) << errors[1];
    // The largest entry that is taken lands like any other, and later writes after it.
    const std::string largest(PlayerPrefs::kMaxEntryBytes - 4, 'l');
    // kMaxEntryBytes - 4 bytes of value plus the 4-byte key is exactly the limit, so the limit
    // itself is still accepted.
    PlayerPrefs::SetString("note", largest);
    PlayerPrefs::SetInt("UserCash", 120);
    EXPECT_TRUE(PlayerPrefs::Save());
    // Closing first makes the reads below come from the file. The memory store skips this, as it
    // would come back empty.
    if (GetParam() != Kind::Memory) {
        PlayerPrefs::Close();
        Reopen();
    }
    EXPECT_EQ(PlayerPrefs::GetString("note"), largest);
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 120);
}

TEST_P(PlayerPrefsValues, DumpJsonKeepsIntsFloatsAndStringsApart) {
    PlayerPrefs::SetInt("coins", 250);
    PlayerPrefs::SetFloat("whole", 2.0f);
    PlayerPrefs::SetFloat("tenth", 0.1f);
    PlayerPrefs::SetString("name", "Ann \"the fast\"");
    PlayerPrefs::SetString("bad utf8", "\xff\xfe");
    const std::string text = PlayerPrefs::DumpJson();
    // The parser throws on malformed JSON, invalid UTF-8 included, so getting past this line shows
    // that the bytes \xff\xfe were turned into something valid.
    const auto json = nlohmann::json::parse(text);
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json.size(), 5u);
    EXPECT_TRUE(json["coins"].is_number_integer());
    EXPECT_EQ(json["coins"].get<int>(), 250);
    EXPECT_TRUE(json["whole"].is_number_float());
    EXPECT_EQ(json["whole"].get<double>(), 2.0);
    EXPECT_TRUE(json["tenth"].is_number_float());
    // Converting the parsed number back to float must give exactly 0.1f, so the short text loses
    // nothing.
    EXPECT_EQ(json["tenth"].get<float>(), 0.1f);
    EXPECT_EQ(json["name"], "Ann \"the fast\"");
    EXPECT_TRUE(json["bad utf8"].is_string());
    // Floats print as the float they are, not as the digits of a widened double.
    EXPECT_NE(text.find("\"tenth\": 0.1,"), std::string::npos) << text;
    // The ".0" has to be printed: a bare 2 would parse as an integer and the type would be lost.
    // As a widened double, 0.1f would read 0.10000000149011612, which the comma in the search
    // above rules out.
    EXPECT_NE(text.find("\"whole\": 2.0"), std::string::npos) << text;
}

// Save is not called here, so Close itself has to write out what is pending. That matters most for
// FileOnFlush, where nothing has reached the file until then.
TEST_P(PlayerPrefsValues, TypesSurviveReopening) {
    for (const auto& c : RoundTripCases()) Store(c.key, c.value);
    // Taken while the store is open. The comparison after the reopen is on text, so the order and
    // formatting of the entries must match too, not just their values.
    const std::string before = PlayerPrefs::DumpJson();
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    Reopen();
    if (GetParam() == Kind::Memory) {
        EXPECT_EQ(PlayerPrefs::DumpJson(), "{}");  // memory does not outlive the store
        return;
    }
    LogCapture log;
    for (const auto& c : RoundTripCases()) {
        SCOPED_TRACE("key: " + c.key);
        EXPECT_TRUE(SameBits(Load(c.key, c.value), c.value));
    }
    EXPECT_EQ(PlayerPrefs::GetInt("float whole", -1), -1);  // still a float after the reopen
    EXPECT_EQ(PlayerPrefs::DumpJson(), before);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// The function supplies the last part of the test name, as in
// Stores/PlayerPrefsValues.DeleteKeyAndDeleteAll/File. A new Kind needs a case of its own: the
// default would name it FileOnFlush again, and gtest requires unique names.
INSTANTIATE_TEST_SUITE_P(Stores, PlayerPrefsValues,
                         testing::Values(Kind::Memory, Kind::File, Kind::FileOnFlush),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Kind::Memory:
                                     return "Memory";
                                 case Kind::File:
                                     return "File";
                                 default:
                                     return "FileOnFlush";
                             }
                         });

// Opens nothing itself, since opening, switching and closing are what these tests examine.
class PlayerPrefsLifecycle : public testing::Test {
protected:
    void TearDown() override {
        PlayerPrefs::Close();
        // The interval is static, so the 5 ms or one hour set by a test would otherwise carry over
        // into the next one.
        PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds(1000));
    }
    testsupport::TempDir dir_;
};

TEST_F(PlayerPrefsLifecycle, OpenCreatesMissingDirectoriesAndReportsTheFile) {
    const std::string path = dir_.File("a/b/c/prefs.db");
    LogCapture log;
    EXPECT_TRUE(PlayerPrefs::Open(path));
    EXPECT_TRUE(PlayerPrefs::IsPersistent());
    EXPECT_EQ(PlayerPrefs::Path(), path);
    PlayerPrefs::SetInt("x", 1);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

// Both files use the same key with different values, so a read that reached the wrong store would
// show. Returning to one.db and finding 1 also shows that switching stores writes the old one out
// without a call to Save.
TEST_F(PlayerPrefsLifecycle, OpeningAnotherStoreClosesTheFirst) {
    ASSERT_TRUE(PlayerPrefs::Open(dir_.File("one.db")));
    PlayerPrefs::SetInt("which", 1);
    ASSERT_TRUE(PlayerPrefs::Open(dir_.File("two.db")));
    EXPECT_FALSE(PlayerPrefs::HasKey("which"));
    PlayerPrefs::SetInt("which", 2);
    PlayerPrefs::OpenInMemory();
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    EXPECT_EQ(PlayerPrefs::Path(), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("which"));
    ASSERT_TRUE(PlayerPrefs::Open(dir_.File("one.db")));
    EXPECT_EQ(PlayerPrefs::GetInt("which"), 1);
    ASSERT_TRUE(PlayerPrefs::Open(dir_.File("two.db")));
    EXPECT_EQ(PlayerPrefs::GetInt("which"), 2);
}

TEST_F(PlayerPrefsLifecycle, UseBeforeOpenWarnsOnceAndWorksInMemory) {
    // Makes sure that no store is open, whatever ran earlier in this process.
    PlayerPrefs::Close();
    LogCapture log;
    PlayerPrefs::SetInt("early", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("early"), 4);
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    EXPECT_EQ(log.Count("PlayerPrefs: used before Open(); preferences are kept in memory for "
                        "this run"),
              1u);
    // The set and the get both run without Open, yet the whole log is one line: the warning is not
    // repeated and nothing else is reported.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PlayerPrefsLifecycle, AStaticResetActsLikeANewProcess) {
    ASSERT_TRUE(PlayerPrefs::Open(dir_.File("prefs.db")));
    PlayerPrefs::SetInt("kept", 3);
    // Open is not called again after the reset, yet the store must be persistent and hold the
    // value, so the path has to survive the reset.
    engine::StaticReset::ResetAll();
    EXPECT_TRUE(PlayerPrefs::IsPersistent());
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 3);  // the file is still there for the new process

    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("gone", 1);
    engine::StaticReset::ResetAll();
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));  // memory died with the old process
}

// An absolute XDG_DATA_HOME is used as it is; when it is unset, empty or relative, the path falls
// back to .local/share under HOME.
TEST_F(PlayerPrefsLifecycle, DefaultPathFollowsTheXdgDataDirectory) {
    struct Saved {
        // The optional keeps "unset" apart from "set but empty", so that the restore at the end
        // can tell unsetenv from setenv. The text is copied because the pointer from getenv may
        // not survive a later setenv.
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    struct Row {
        const char* xdg;  // nullptr = unset
        const char* home;
        const char* expected;
    } const rows[] = {
        {"/data/xdg", "/home/p", "/data/xdg/somegame/prefs.db"},
        {nullptr, "/home/p", "/home/p/.local/share/somegame/prefs.db"},
        {"", "/home/p", "/home/p/.local/share/somegame/prefs.db"},
        {"relative/dir", "/home/p", "/home/p/.local/share/somegame/prefs.db"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.xdg ? r.xdg : "(unset)");
        if (r.xdg) {
            setenv("XDG_DATA_HOME", r.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", r.home, 1);
        // Not fatal, so a failing row still lets the loop finish and the environment be restored.
        EXPECT_EQ(PlayerPrefs::DefaultPath("somegame"), r.expected);
    }
    for (const auto& s : saved) {
        if (s.value) {
            setenv(s.name.c_str(), s.value->c_str(), 1);
        } else {
            unsetenv(s.name.c_str());
        }
    }
}

// Checkpoints happen in the background: the log is folded into the database and restarted there,
// so it stays small over many writes instead of growing with each commit.
TEST_F(PlayerPrefsLifecycle, BackgroundCheckpointsKeepTheLogSmall) {
    PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds(5));
    const std::string path = dir_.File("prefs.db");
    ASSERT_TRUE(PlayerPrefs::Open(path));
    // 120 frames of at least 16 ms take some 1.9 seconds, long enough for hundreds of 5 ms
    // intervals. The pauses also spread the writes out, so they do not all end up in a few large
    // commits.
    for (int frame = 0; frame < 120; ++frame) {
        for (int k = 0; k < 10; ++k) PlayerPrefs::SetInt("key" + std::to_string(k), frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));  // the rest of a game frame
    }
    ASSERT_TRUE(PlayerPrefs::Save());
    const auto stats = PlayerPrefs::GetStats();
    EXPECT_GT(stats.checkpoints, 0u);
    EXPECT_GT(stats.walRestarts, 0u);
    // Each commit adds at least one 4 KiB page to the log; without checkpoints it would hold
    // them all. With them it stays far below, even on a loaded machine.
    ASSERT_GT(stats.transactions, 60u);
    // With 120 transactions, for example, the log would hold at least 120 pages, or 491520 bytes,
    // if it were never restarted; the bound is half of that, 245760. The size is read before Close
    // because the log may be gone afterwards, and file_size throws on a missing file.
    EXPECT_LT(fs::file_size(path + "-wal"), stats.transactions * 4096 / 2);
    EXPECT_EQ(PlayerPrefs::GetInt("key9"), 119);
    PlayerPrefs::Close();
    // After Close the log may be absent or empty; either way nothing is left in it that still has
    // to reach the database.
    EXPECT_FALSE(fs::exists(path + "-wal") && fs::file_size(path + "-wal") > 0);
}

TEST_F(PlayerPrefsLifecycle, SaveAsksForACheckpointWithoutWaitingForTheInterval) {
    // With an interval of an hour, a checkpoint seen within this test has to come from Save and
    // not from the timer.
    PlayerPrefs::SetCheckpointInterval(std::chrono::hours(1));
    ASSERT_TRUE(PlayerPrefs::Open(dir_.File("prefs.db")));
    const auto start = PlayerPrefs::GetStats().checkpoints;
    PlayerPrefs::SetInt("coins", 5);
    EXPECT_TRUE(PlayerPrefs::Save());
    // Save may return before the checkpoint has run, so the counter is polled for up to 500 x 10
    // ms = 5 seconds, ending as soon as it moves.
    for (int i = 0; i < 500 && PlayerPrefs::GetStats().checkpoints == start; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(PlayerPrefs::GetStats().checkpoints, start);
}

// Values that must agree go in one transaction. A write the file refuses part-way (here a
// trigger that rejects one of the keys) leaves the file with none of them, keeps them all in
// memory, and writes them all once the file takes them; separate writes would have stored the
// cash without the upgrade it paid for.
TEST_F(PlayerPrefsLifecycle, SetTogetherWritesEveryValueOrNone) {
    const std::string path = dir_.File("prefs.db");
    ASSERT_TRUE(PlayerPrefs::Open(path));
    PlayerPrefs::SetInt("UserCash", 400);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Works through a connection of its own, so the store meets the trigger as a change made from
    // outside.
    auto sql = [&](const char* statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);  // the store's threads hold the lock now and then
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    };
    // ABORT undoes just the failing statement and leaves the transaction open, so rows written
    // before Price disappear only if the whole transaction is rolled back.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Price' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Reads the file and not the store's memory; the checks below depend on the two being
    // different while the write is refused.
    auto stored = [&] {
        std::string json, error;
        EXPECT_EQ(PlayerPrefs::DumpFile(path, json, error), 0) << error;
        return nlohmann::json::parse(json);
    };

    LogCapture log;
    PlayerPrefs::SetTogether({{"UserCash", 250}, {"Factor", 0.6f}, {"Level", 2}, {"Price", 225}});
    EXPECT_FALSE(PlayerPrefs::Save());
    // Still the 400 saved before the trigger existed, with no Factor or Level, although neither of
    // those was rejected itself.
    EXPECT_EQ(stored(), nlohmann::json({{"UserCash", 400}}));
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 250);  // the run goes on with the new values
    EXPECT_EQ(PlayerPrefs::GetInt("Price"), 225);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);

    sql("DROP TRIGGER refuse");
    // The group is not set again: Save has to retry the values it kept from the failed attempt.
    EXPECT_TRUE(PlayerPrefs::Save());
    // Factor is compared as a double, so the file dump must print 0.6; the widened 0.6f, about
    // 0.6000000238, would not be equal.
    EXPECT_EQ(stored(), nlohmann::json::parse(
                            R"({"Factor": 0.6, "Level": 2, "Price": 225, "UserCash": 250})"));

    // A value that is not a number refuses the group: nothing changes.
    PlayerPrefs::SetTogether({{"UserCash", 1}, {"Factor", std::nanf("")}});
    // The 1 was a valid value, but it shared its group with the NaN and so was dropped too.
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 250);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Factor"), 0.6f);
}

}  // namespace
