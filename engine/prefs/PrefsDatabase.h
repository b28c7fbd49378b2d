#pragma once
// One open preference store: the SQLite file (or an in-memory database when the file cannot be
// used), its prepared statements, its background checkpointer, and the changes a failed write
// left in memory until writing works again.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsCheckpointer;

class PrefsDatabase {
public:
    using Value = std::variant<int32_t, float, std::string>;
    using ValueView = std::variant<int32_t, float, std::string_view>;

    // Marks our files (PRAGMA application_id) so that another program's database is told apart.
    static constexpr int32_t kApplicationId = 0x4D575046;
    static constexpr int kFormatVersion = 1;

    // Opens or creates the file. When it cannot be used the store lives in memory
    // (persistent() is false), after one error line that says why.
    static std::unique_ptr<PrefsDatabase> OpenFile(const std::string& path,
                                                   std::chrono::milliseconds checkpointInterval);
    static std::unique_ptr<PrefsDatabase> OpenMemory();
    // The store in `path` as DumpJson gives it, read without changing anything (a damaged
    // file stays where it is). On failure `error` says why.
    enum class ReadResult { Read, Damaged, Unreadable };
    static ReadResult ReadFile(const std::string& path, std::string& json, std::string& error);
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    std::optional<Value> Get(std::string_view key);
    void Set(std::string_view key, ValueView value);
    // Every value in one transaction: a killed process leaves all of them written or none.
    void SetAll(const std::vector<std::pair<std::string_view, ValueView>>& values);
    void Delete(std::string_view key);
    void DeleteAll();
    // Writes the changes a failed write kept in memory; true when none are left.
    bool Flush();
    std::string DumpJson();
    void LimitFileSize(int64_t bytes);
    // False when changes a failed write kept in memory could not be saved (they are lost).
    bool Close();

    bool persistent() const { return persistent_; }
    const std::string& path() const { return path_; }
    PrefsCheckpointer* checkpointer() const { return checkpointer_.get(); }
    // Writes that found the file locked by another connection and had to wait.
    uint64_t lockWaits() const { return lockWaits_; }

private:
    // Changes not yet in the file; nullopt marks a deleted key.
    struct Pending {
        bool clearAll = false;
        std::map<std::string, std::optional<Value>, std::less<>> changes;
        bool empty() const { return !clearAll && changes.empty(); }
    };

    PrefsDatabase(sqlite3* db, std::string path, bool persistent);
    bool Prepare();
    int Upsert(std::string_view key, const ValueView& value);
    int Remove(std::string_view key);
    void Remember(std::string_view key, std::optional<ValueView> value);
    void ReportWriteFailure(const std::string& error);
    void ReportWriteRecovered();
    void ReportReadFailure();
    std::string Where() const;

    sqlite3* db_ = nullptr;
    std::string path_;
    bool persistent_ = false;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    std::unique_ptr<PrefsCheckpointer> checkpointer_;
    Pending pending_;
    bool writeFailing_ = false;
    bool readFailing_ = false;
    std::string lastError_;
    uint64_t lockWaits_ = 0;
};

}  // namespace engine
