// How writes reach the file: the background writer thread (reads see every write at once, the
// caller never waits for the file, Save() waits for the commit) and the threadless OnFlush mode
// (nothing reaches the file before the flush point).
#include <dirent.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using Mode = PlayerPrefs::WriteMode;

// What another program reading the file finds there now.
nlohmann::json InTheFile(const std::string& path) {
    std::string json, error;
    EXPECT_EQ(PlayerPrefs::DumpFile(path, json, error), 0) << error;
    return nlohmann::json::parse(json, nullptr, false);
}

int ThreadsOfThisProcess() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

class PrefsWriterThread : public testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::SetWriteMode(Mode::Background);
        ASSERT_TRUE(PlayerPrefs::Open(path_));
        ASSERT_EQ(PlayerPrefs::GetWriteMode(), Mode::Background);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        PlayerPrefs::SetWriteMode(std::nullopt);
    }
    testsupport::TempDir dir_;
    std::string path_ = dir_.File("prefs.db");
};

// Another connection, on this very thread, holds the file's write lock. A write made meanwhile
// returns without an error (a write that waited for the lock would wait out the busy timeout
// and fail), reads back at once, and lands once the lock is let go.
TEST_F(PrefsWriterThread, AWriteReturnsWhileTheFileIsLockedAndLandsOnceItIsFree) {
    PlayerPrefs::SetInt("UserCash", 100);
    ASSERT_TRUE(PlayerPrefs::Save());
    LogCapture log;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);  // the checkpointer may hold the lock for a moment
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    PlayerPrefs::SetInt("UserCash", 250);
    PlayerPrefs::SetTogether({{"Level", 3}, {"Price", 225}});
    PlayerPrefs::DeleteKey("UserCash");
    PlayerPrefs::SetInt("UserCash", 200);
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 200);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
    EXPECT_EQ(nlohmann::json::parse(PlayerPrefs::DumpJson()),
              nlohmann::json::parse(R"({"Level": 3, "Price": 225, "UserCash": 200})"));
    // The file itself has none of it yet.
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT group_concat(key || '=' || value) FROM prefs", -1,
                                 &read, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)), "UserCash=100");
    sqlite3_finalize(read);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(InTheFile(path_),
              nlohmann::json::parse(R"({"Level": 3, "Price": 225, "UserCash": 200})"));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// A random mix of every kind of write, reads between them and a Save() now and then, checked
// against a plain map while the thread commits under the reads. Then the file, as another
// program reads it after Save(), and after reopening, holds exactly the same.
TEST_F(PrefsWriterThread, ReadsAlwaysSeeTheNewestWriteWhileTheThreadCommits) {
    using Value = std::variant<int, float, std::string>;
    std::map<std::string, Value> model;
    std::mt19937 rng(20261224);
    auto key = [&] { return "key" + std::to_string(rng() % 40); };
    auto value = [&](int i) -> Value {
        switch (rng() % 3) {
            case 0:
                return i;
            case 1:
                return static_cast<float>(i) * 0.25f;
            default:
                return "text " + std::to_string(i);
        }
    };
    auto store = [](const std::string& k, const Value& v) {
        if (const int* n = std::get_if<int>(&v)) {
            PlayerPrefs::SetInt(k, *n);
        } else if (const float* f = std::get_if<float>(&v)) {
            PlayerPrefs::SetFloat(k, *f);
        } else {
            PlayerPrefs::SetString(k, std::get<std::string>(v));
        }
    };
    auto matches = [](const std::string& k, const Value& v) {
        if (const int* n = std::get_if<int>(&v)) return PlayerPrefs::GetInt(k, -1) == *n;
        if (const float* f = std::get_if<float>(&v)) return PlayerPrefs::GetFloat(k, -1.f) == *f;
        return PlayerPrefs::GetString(k, "<none>") == std::get<std::string>(v);
    };
    auto dump = [&] {
        nlohmann::json j = nlohmann::json::object();
        for (const auto& [k, v] : model) std::visit([&, k = k](const auto& x) { j[k] = x; }, v);
        return j;
    };

    int wrong = 0, wrongDumps = 0;
    for (int i = 0; i < 20000; ++i) {
        const unsigned op = rng() % 1000;
        if (op < 550) {
            const std::string k = key();
            const Value v = value(i);
            store(k, v);
            model[k] = v;
        } else if (op < 650) {
            const std::string a = key(), b = key(), text = "group " + std::to_string(i);
            PlayerPrefs::SetTogether({{a, i}, {b, static_cast<float>(i)}, {"groupText", text}});
            model[a] = i;
            model[b] = static_cast<float>(i);
            model["groupText"] = text;
        } else if (op < 700) {
            const std::string k = key();
            PlayerPrefs::DeleteKey(k);
            model.erase(k);
        } else if (op < 702) {
            PlayerPrefs::DeleteAll();
            model.clear();
        } else if (op < 712) {
            EXPECT_TRUE(PlayerPrefs::Save());
        } else if (op < 722) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));  // let a batch commit
        } else if (op < 740) {
            // The whole store at once, while batches land: nothing committed meanwhile is missed.
            if (nlohmann::json::parse(PlayerPrefs::DumpJson()) != dump()) ++wrongDumps;
        } else {
            const std::string k = key();
            const auto it = model.find(k);
            if (it == model.end() ? PlayerPrefs::HasKey(k) : !matches(k, it->second)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(wrongDumps, 0);
    EXPECT_EQ(nlohmann::json::parse(PlayerPrefs::DumpJson()), dump());
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(InTheFile(path_), dump());
    const auto stats = PlayerPrefs::GetStats();
    EXPECT_GT(stats.writesCommitted, 0u);
    EXPECT_LT(stats.transactions, stats.writesCommitted);  // writes were batched
    EXPECT_EQ(stats.failedCommits, 0u);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(path_));
    EXPECT_EQ(nlohmann::json::parse(PlayerPrefs::DumpJson()), dump());
}

class PrefsOnFlush : public testing::Test {
protected:
    void TearDown() override {
        PlayerPrefs::Close();
        PlayerPrefs::SetWriteMode(std::nullopt);
    }
    testsupport::TempDir dir_;
    std::string path_ = dir_.File("prefs.db");
};

TEST_F(PrefsOnFlush, NothingReachesTheFileBeforeTheFlushPointAndNoThreadRuns) {
    PlayerPrefs::Close();
    const int threadsBefore = ThreadsOfThisProcess();
    PlayerPrefs::SetWriteMode(Mode::OnFlush);
    ASSERT_TRUE(PlayerPrefs::Open(path_));
    EXPECT_EQ(PlayerPrefs::GetWriteMode(), Mode::OnFlush);
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);

    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetTogether({{"b", 2}, {"c", 3.5f}});
    PlayerPrefs::DeleteKey("never there");
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(InTheFile(path_), nlohmann::json::object());
    PlayerPrefs::Flush();
    EXPECT_EQ(InTheFile(path_), nlohmann::json::parse(R"({"a": 1, "b": 2, "c": 3.5})"));

    PlayerPrefs::SetInt("a", 5);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("d", "four");
    EXPECT_EQ(nlohmann::json::parse(PlayerPrefs::DumpJson()),
              nlohmann::json::parse(R"({"d": "four"})"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(InTheFile(path_), nlohmann::json::parse(R"({"a": 1, "b": 2, "c": 3.5})"));
    EXPECT_TRUE(PlayerPrefs::Save());  // a pause commits without waiting for the frame's end
    EXPECT_EQ(InTheFile(path_), nlohmann::json::parse(R"({"d": "four"})"));
    PlayerPrefs::Flush();  // nothing left: no empty transaction

    const auto stats = PlayerPrefs::GetStats();
    EXPECT_EQ(stats.transactions, 2u);  // one per flush point, not one per write
    EXPECT_EQ(stats.writesCommitted, 6u);
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);

    PlayerPrefs::SetInt("e", 6);  // never flushed: Close commits it
    EXPECT_TRUE(PlayerPrefs::Close());
    EXPECT_EQ(InTheFile(path_), nlohmann::json::parse(R"({"d": "four", "e": 6})"));
}

}  // namespace
