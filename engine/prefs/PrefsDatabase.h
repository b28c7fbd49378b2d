#pragma once
// One open preference store: the SQLite file (or an in-memory database when the file cannot be
// used), the connection and statements its reads use, its writer (PrefsWriter) and its
// background checkpointer.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/prefs/PrefsValue.h"
#include "engine/prefs/PrefsWriter.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsCheckpointer;

class PrefsDatabase {
public:
    using Value = PrefsValue;
    using ValueView = PrefsValueView;

    // Marks our files (PRAGMA application_id) so that another program's database is told apart.
    static constexpr int32_t kApplicationId = 0x4D575046;
    static constexpr int kFormatVersion = 1;

    // Opens or creates the file. When it cannot be used the store lives in memory
    // (persistent() is false), after one error line that says why. `mode` is Background or
    // OnFlush (the in-memory store always commits at once).
    static std::unique_ptr<PrefsDatabase> OpenFile(const std::string& path,
                                                   std::chrono::milliseconds checkpointInterval,
                                                   PrefsWriter::Mode mode);
    static std::unique_ptr<PrefsDatabase> OpenMemory();
    // The store in `path` as DumpJson gives it, read without changing anything (a damaged
    // file stays where it is). On failure `error` says why.
    enum class ReadResult { Read, Damaged, Unreadable };
    static ReadResult ReadFile(const std::string& path, std::string& json, std::string& error);
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Reads see every write of this process at once, whether or not it is in the file yet.
    std::optional<Value> Get(std::string_view key);
    // Writes return at once; the writer commits them (PrefsWriter says when).
    void Set(std::string_view key, ValueView value);
    // Every value in one transaction: a killed process leaves all of them written or none.
    void SetAll(const std::vector<std::pair<std::string_view, ValueView>>& values);
    void Delete(std::string_view key);
    void DeleteAll();
    // Commits every write made so far and waits for it; true when nothing is left unsaved
    // (false after any change in a store that stands in for a file it could not use).
    bool Save();
    // The flush point of the OnFlush mode (nothing in the others).
    void Commit();
    std::string DumpJson();
    void LimitFileSize(int64_t bytes);
    // Commits what is left; false, after an error line, when changes could not be saved (they
    // are lost).
    bool Close();

    bool persistent() const { return persistent_; }
    const std::string& path() const { return path_; }
    PrefsCheckpointer* checkpointer() const { return checkpointer_.get(); }
    PrefsWriter::Mode writeMode() const { return writer_->mode(); }
    PrefsWriter::Stats writerStats() const { return writer_->stats(); }
    // Connections of this store that found the file locked by another and had to wait.
    uint64_t lockWaits() const { return lockWaits_.load(); }

private:
    PrefsDatabase(sqlite3* db, std::string path, bool persistent);
    bool Prepare();
    // The writer commits on `db` (owned, a second connection to the file) or, when null, on
    // the connection of the reads. False, with `error`, when its statements cannot be prepared.
    bool StartWriter(PrefsWriter::Mode mode, sqlite3* db, std::string& error);
    void ReportReadFailure();
    std::string Where() const;

    sqlite3* db_ = nullptr;
    std::string path_;
    bool persistent_ = false;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    // Declared after the statements and before the writer: the writer stops (and stops
    // reporting commits) before the checkpointer goes.
    std::unique_ptr<PrefsCheckpointer> checkpointer_;
    std::unique_ptr<PrefsWriter> writer_;
    bool readFailing_ = false;
    // Set when this in-memory store stands in for a file that could not be used: why (the
    // error line of the open, without its prefix). Its changes are lost at the end of the run.
    std::string unusable_;
    // Of such a store: the keys changed this run (as the writer counts them), and whether
    // DeleteAll was called.
    std::set<std::string, std::less<>> changedKeys_;
    bool clearedAll_ = false;
    void Changed(std::string_view key);
    size_t LostChanges() const;
    std::atomic<uint64_t> lockWaits_{0};
};

}  // namespace engine
