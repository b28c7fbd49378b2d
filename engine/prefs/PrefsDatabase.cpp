#include "engine/prefs/PrefsDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/prefs/PrefsCheckpointer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Opening waits this many times this long for another connection's lock (on top of the busy
// handler's own wait), about five seconds in all.
constexpr int kBusyAttempts = 10;
constexpr std::chrono::milliseconds kBusyRetryWait{300};

// Floats are dumped as floats ("0.1", not the digits of the widened double).
using DumpJsonType = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                          std::uint64_t, float>;

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "value NOT NULL CHECK (typeof(value) IN ('integer', 'real', 'text'))"
    ") WITHOUT ROWID";

// Another connection (the checkpointer's, or another copy of the game) holds the write lock
// only for a moment; the default handler would sleep in whole milliseconds.
int WaitBriefly(void* waits, int count) {
    thread_local Clock::time_point start;
    if (count == 0) {
        start = Clock::now();
        if (waits) static_cast<std::atomic<uint64_t>*>(waits)->fetch_add(1);
    }
    if (Clock::now() - start > std::chrono::milliseconds(500)) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(20));
    return 1;
}

int OnWalCommit(void* checkpointer, sqlite3*, const char*, int frames) {
    static_cast<PrefsCheckpointer*>(checkpointer)->OnCommit(frames);
    return SQLITE_OK;
}

// SQLite's message, with the operating system's reason when there is one.
std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db && sqlite3_system_errno(db) != 0)
        text += ": " + std::string(std::strerror(sqlite3_system_errno(db)));
    return text;
}

// Integrity reports span lines; an error line must not.
std::string OneLine(std::string text, size_t maxLength = 240) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    if (text.size() > maxLength) text = text.substr(0, maxLength) + "...";
    return text;
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    int Step() { return rc_ = sqlite3_step(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, sqlite3_column_bytes(stmt_, col)) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() {
        if (db) sqlite3_close_v2(db);
    }
    sqlite3* Release() { return std::exchange(db, nullptr); }
};

std::optional<PrefsDatabase::Value> ReadValue(sqlite3_stmt* stmt, int col) {
    switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                return std::nullopt;
            return PrefsDatabase::Value(static_cast<int32_t>(v));
        }
        case SQLITE_FLOAT:
            return PrefsDatabase::Value(static_cast<float>(sqlite3_column_double(stmt, col)));
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
            return PrefsDatabase::Value(std::string(p, sqlite3_column_bytes(stmt, col)));
        }
        default:
            return std::nullopt;  // NULL or BLOB put there by some other tool
    }
}

int BindKey(sqlite3_stmt* stmt, std::string_view key) {
    return sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// What an existing file turned out to be.
enum class Verdict { Usable, Fresh, Damaged, Foreign, Unreadable };
struct Inspection {
    Verdict verdict;
    std::string detail;
    bool readOnly = false;  // unreadable only because nothing may be written next to it
    bool busy = false;      // another connection held a lock for longer than the busy wait
};

Inspection Failed(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        return {Verdict::Damaged, OneLine(ErrorText(db, rc))};
    return {Verdict::Unreadable, OneLine(ErrorText(db, rc)), primary == SQLITE_READONLY,
            primary == SQLITE_BUSY || primary == SQLITE_LOCKED};
}

bool Busy(sqlite3* db) {
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The process holding a lock on the store, as SQLite takes them: the write lock of the WAL
// index (byte 120 of -shm), else the reserved and pending bytes of the file itself.
pid_t LockHolderPid(const std::string& path) {
    auto holder = [](const std::string& file, off_t start, off_t length) -> pid_t {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return 0;
        struct flock query {};
        query.l_type = F_WRLCK;
        query.l_whence = SEEK_SET;
        query.l_start = start;
        query.l_len = length;
        const bool found = fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
        close(fd);
        return found ? query.l_pid : 0;
    };
    pid_t pid = holder(path + "-shm", 120, 1);
    if (!pid) pid = holder(path, 0x40000000, 2);
    return pid;
}

std::string LockHolder(const std::string& path) {
    const pid_t pid = LockHolderPid(path);
    if (!pid) return "another program";
    std::string name;
    if (std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "r")) {
        char buf[64] = {};
        if (std::fgets(buf, sizeof buf, f)) name = buf;
        std::fclose(f);
        while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    }
    return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}

// Why nothing can be written at `path` (an existing file), or "" when it can.
std::string WriteProblem(const std::string& path) {
    if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    const fs::path dir = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : ".";
    if (access(dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

std::optional<int64_t> PragmaInt(sqlite3* db, const char* sql, int& rc) {
    Statement s(db, sql);
    if (!s.ok()) {
        rc = s.rc();
        return std::nullopt;
    }
    if (s.Step() != SQLITE_ROW) {
        rc = s.rc();
        return std::nullopt;
    }
    return sqlite3_column_int64(s.get(), 0);
}

Inspection Inspect(sqlite3* db) {
    std::vector<std::string> tables;
    int objects = 0;
    {
        Statement s(db, "SELECT type, name FROM sqlite_schema");
        if (!s.ok()) return Failed(db, s.rc());
        while (s.Step() == SQLITE_ROW) {
            ++objects;
            if (s.Text(0) == "table") tables.push_back(s.Text(1));
        }
        if (s.rc() != SQLITE_DONE) return Failed(db, s.rc());
    }
    int rc = SQLITE_OK;
    const auto appId = PragmaInt(db, "PRAGMA application_id", rc);
    const auto version = appId ? PragmaInt(db, "PRAGMA user_version", rc) : std::nullopt;
    if (!appId || !version) return Failed(db, rc);

    if (objects == 0 && *appId == 0) return {Verdict::Fresh, {}};
    if (*appId != PrefsDatabase::kApplicationId) {
        if (*appId != 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "application id 0x%08x", static_cast<unsigned>(*appId));
            return {Verdict::Foreign, buf};
        }
        std::string list;
        for (const auto& t : tables) list += (list.empty() ? "" : ", ") + t;
        return {Verdict::Foreign, tables.empty() ? "no tables" : "tables: " + list};
    }
    if (*version != PrefsDatabase::kFormatVersion) {
        return {Verdict::Foreign,
                (*version > PrefsDatabase::kFormatVersion ? "written by a newer version, format "
                                                          : "unknown format ") +
                    std::to_string(*version)};
    }
    {
        std::vector<std::string> columns;
        Statement s(db, "SELECT name FROM pragma_table_info('prefs')");
        if (!s.ok()) return Failed(db, s.rc());
        while (s.Step() == SQLITE_ROW) columns.push_back(s.Text(0));
        if (s.rc() != SQLITE_DONE) return Failed(db, s.rc());
        if (columns != std::vector<std::string>{"key", "value"})
            return {Verdict::Foreign, "unexpected table layout"};
    }
    {
        // Same columns but other constraints (no key, no type check) would take values the
        // game cannot read, or refuse its writes: only the table as the game makes it will do.
        Statement s(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'");
        if (!s.ok()) return Failed(db, s.rc());
        if (s.Step() != SQLITE_ROW) return Failed(db, s.rc());
        if (s.Text(0) != kCreateSchema) return {Verdict::Foreign, "unexpected table definition"};
    }
    {
        Statement s(db, "PRAGMA quick_check");
        if (!s.ok()) return Failed(db, s.rc());
        if (s.Step() != SQLITE_ROW) return Failed(db, s.rc());
        std::string result = s.Text(0);
        if (result != "ok") {
            while (s.Step() == SQLITE_ROW) result += "; " + s.Text(0);
            return {Verdict::Damaged, "integrity check: " + OneLine(result)};
        }
    }
    return {Verdict::Usable, {}};
}

// Rows the game cannot read even in its own table (another tool can still write a BLOB key or
// a 64-bit integer): they read as defaults, so the player should hear of them.
int64_t UnreadableRows(sqlite3* db) {
    Statement s(db,
                "SELECT count(*) FROM prefs WHERE typeof(key) != 'text' OR "
                "(typeof(value) = 'integer' AND value NOT BETWEEN -2147483648 AND 2147483647)");
    if (!s.ok() || s.Step() != SQLITE_ROW) return 0;
    return sqlite3_column_int64(s.get(), 0);
}

// Copies the whole store (its log included) into a new file `to`. "" on success.
std::string CopyStore(sqlite3* from, const std::string& to) {
    sqlite3* copy = nullptr;
    std::string error;
    if (sqlite3_open_v2(to.c_str(), &copy,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE |
                            SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = ErrorText(copy, sqlite3_errcode(copy));
    } else if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", from, "main")) {
        const int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) error = sqlite3_errstr(rc);
    } else {
        error = sqlite3_errmsg(copy);
    }
    sqlite3_close_v2(copy);
    return error;
}

// Creates the table unless another copy of the game, opening the same fresh file at the same
// moment, got there first (the write lock serialises the two). "" on success.
std::string CreateSchema(sqlite3* db) {
    if (Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) return sqlite3_errmsg(db);
    int rc = SQLITE_OK;
    const auto objects = PragmaInt(db, "SELECT count(*) FROM sqlite_schema", rc);
    std::string error;
    if (!objects) {
        error = sqlite3_errmsg(db);
    } else if (*objects == 0) {
        const std::string sql = "PRAGMA application_id=" +
                                std::to_string(PrefsDatabase::kApplicationId) +
                                "; PRAGMA user_version=" +
                                std::to_string(PrefsDatabase::kFormatVersion) + "; " +
                                kCreateSchema;
        if (Exec(db, sql.c_str()) != SQLITE_OK) error = sqlite3_errmsg(db);
    }
    // The message of the failed step, not the "not an error" of the rollback after it.
    if (error.empty() && Exec(db, "COMMIT") != SQLITE_OK) error = sqlite3_errmsg(db);
    if (!error.empty() && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    if (error.empty() && *objects != 0 && Inspect(db).verdict != Verdict::Usable)
        error = "another program created something else in the file meanwhile";
    return error;
}

// Switches the file to write-ahead logging (once: a file already in WAL mode is left as it
// is) and proves that it can be written; "" on success. `busy`: the failure was another
// connection's lock.
std::string MakeWritable(sqlite3* db, bool fresh, bool& busy) {
    auto failed = [&](std::string error) {
        busy = Busy(db);
        return error;
    };
    for (const char* sql : {"PRAGMA journal_mode", "PRAGMA journal_mode=WAL"}) {
        Statement s(db, sql);
        if (!s.ok()) return failed(ErrorText(db, s.rc()));
        if (s.Step() != SQLITE_ROW) return failed(ErrorText(db, s.rc()));
        const std::string mode = s.Text(0);
        if (mode == "wal") break;
        if (sql[std::strlen(sql) - 1] == 'L')
            return "write-ahead logging unavailable, journal mode " + mode;
    }
    if (fresh) {
        if (std::string error = CreateSchema(db); !error.empty()) return failed(error);
    } else {
        if (Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) return failed(sqlite3_errmsg(db));
        Exec(db, "ROLLBACK");
    }
    if (Exec(db, "PRAGMA synchronous=NORMAL") != SQLITE_OK) return failed(sqlite3_errmsg(db));
    return {};
}

std::string UriFor(const std::string& path) {
    std::string uri = "file:";
    const std::string absolute = fs::absolute(path).string();
    for (unsigned char c : absolute) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        }
    }
    return uri + "?immutable=1";
}

// Copies a readable store that cannot be written into `memory`, so the player keeps the
// progress for this run. `open` is the connection already made, or null.
bool CopyReadable(sqlite3* open, const std::string& path, sqlite3* memory) {
    auto copyFrom = [&](sqlite3* source) {
        if (Inspect(source).verdict != Verdict::Usable) return false;
        sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main");
        if (!backup) return false;
        const int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        return rc == SQLITE_DONE;
    };
    if (open && copyFrom(open)) return true;
    // A WAL file in a directory we cannot write has no shared-memory index to read it with.
    Connection readOnly;
    if (sqlite3_open_v2(UriFor(path).c_str(), &readOnly.db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return false;
    return copyFrom(readOnly.db);
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A rollback journal that SQLite would play back into the file on the next read (not one of a
// transaction that another connection is in the middle of).
bool HasHotJournal(const std::string& path) {
    std::error_code ec;
    if (fs::file_size(path + "-journal", ec) == 0 || ec) return false;
    Connection probe;
    if (sqlite3_open_v2(path.c_str(), &probe.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return false;
    sqlite3_extended_result_codes(probe.db, 1);
    return Exec(probe.db, "SELECT count(*) FROM sqlite_schema") == SQLITE_READONLY_ROLLBACK;
}

// `base`, or base-2, base-3, ... : the first name that is free.
std::string FreeName(const std::string& base) {
    std::error_code ec;
    std::string name = base;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-journal", ec); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Renames the file (with its log and rollback journal, which belong to it and must not be
// replayed into the new store) to <path>.corrupt-<UTC time>.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    const std::string base = path + ".corrupt-" + Timestamp();
    aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string companion = path + suffix;
        if (!fs::exists(companion, ec)) continue;
        // An empty one holds nothing (opening a file in WAL mode creates it).
        if (fs::file_size(companion, ec) == 0 && !ec) {
            fs::remove(companion, ec);
            continue;
        }
        fs::rename(companion, aside + suffix, ec);
        if (ec) fs::remove(companion, ec);
    }
    fs::remove(path + "-shm", ec);
    return true;
}

sqlite3* OpenMemoryConnection() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

}  // namespace

PrefsDatabase::PrefsDatabase(sqlite3* db, std::string path, bool persistent)
    : db_(db), path_(std::move(path)), persistent_(persistent) {}

PrefsDatabase::~PrefsDatabase() {
    Close();
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenMemory() {
    sqlite3* db = OpenMemoryConnection();
    if (!db) return nullptr;
    Exec(db, kCreateSchema);
    std::unique_ptr<PrefsDatabase> store(new PrefsDatabase(db, {}, false));
    std::string error;
    if (!store->Prepare() || !store->StartWriter(PrefsWriter::Mode::Immediate, nullptr, error))
        return nullptr;
    return store;
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenFile(const std::string& path,
                                                       std::chrono::milliseconds checkpointInterval,
                                                       PrefsWriter::Mode mode) {
    // The run goes on in memory; `source` (an open connection to the file, or null) is copied
    // when it can be read.
    auto inMemory = [&](sqlite3* source, bool copy, const std::string& message) {
        Debug::LogError(message + "; preferences are kept in memory for this run");
        sqlite3* db = OpenMemoryConnection();
        if (!db) return std::unique_ptr<PrefsDatabase>();
        if (!copy || !CopyReadable(source, path, db)) {
            Exec(db, "DROP TABLE IF EXISTS prefs");
            Exec(db, kCreateSchema);
        }
        std::unique_ptr<PrefsDatabase> store(new PrefsDatabase(db, {}, false));
        store->unusable_ = message.substr(message.find(' ') + 1);  // after "PlayerPrefs:"
        std::string error;
        if (!store->Prepare() || !store->StartWriter(PrefsWriter::Mode::Immediate, nullptr, error))
            return std::unique_ptr<PrefsDatabase>();
        return store;
    };

    const fs::path file(path);
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            return inMemory(
                nullptr, false,
                "PlayerPrefs: cannot create the directory of " + path + " (" + ec.message() + ")");
        }
    }

    // SQLite would wait in open() for ever for the writer of a FIFO.
    if (struct stat st {}; stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return inMemory(nullptr, false,
                        "PlayerPrefs: " + path + " is " +
                            (S_ISDIR(st.st_mode)    ? "a directory"
                             : S_ISFIFO(st.st_mode) ? "a FIFO"
                                                    : "a special file") +
                            ", not a preference store");
    }
    // SQLite takes an empty file for a new store. Ours is empty only for the moment between
    // its creation and its first write (another copy of the game may be in that moment now:
    // a file that new or locked is left alone); an older one was emptied by something else.
    if (struct stat st {}; stat(path.c_str(), &st) == 0 && st.st_size == 0 &&
                           std::time(nullptr) - st.st_mtime >= 2 && !LockHolderPid(path)) {
        Debug::LogError("PlayerPrefs: " + path + " is empty (0 bytes); starting from defaults");
    }
    // The game's stores use a write-ahead log, never a rollback journal: one next to the file
    // was left by another program (or an old version) killed in a transaction. Opening rolls
    // it back into the file, which is right for a journal of this file and ruinous for one of
    // another, so both are copied first.
    if (HasHotJournal(path)) {
        std::error_code ec;
        const std::string copy = FreeName(path + ".journal-" + Timestamp());
        std::error_code copied;
        fs::copy_file(path, copy, copied);
        if (!copied) fs::copy_file(path + "-journal", copy + "-journal", copied);
        Debug::LogError("PlayerPrefs: " + path + " has a rollback journal left by another program (" +
                        std::to_string(fs::file_size(path + "-journal", ec)) +
                        " bytes); it is rolled back into the store" +
                        (copied ? ", and no copy could be kept (" + copied.message() + ")"
                                : ", after copying both to " + copy + " and " + copy +
                                      "-journal"));
    }
    int busyTries = 0;
    for (int attempt = 0;; ++attempt) {
        Connection conn;
        const int rc = sqlite3_open_v2(
            path.c_str(), &conn.db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::error_code ec;
            const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
            if (!fs::exists(file, ec) && access(dir.c_str(), W_OK | X_OK) != 0) {
                // SQLite's last errno is from its read-only retry; say why creating failed.
                return inMemory(
                    nullptr, false,
                    "PlayerPrefs: cannot create " + path + " (" + std::strerror(errno) + ")");
            }
            return inMemory(
                nullptr, true,
                "PlayerPrefs: cannot open " + path + " (" + ErrorText(conn.db, rc) + ")");
        }
        sqlite3_busy_handler(conn.db, WaitBriefly, nullptr);
        sqlite3_extended_result_codes(conn.db, 1);
        // Until the file is known to be ours, closing must not fold its log into it: a file
        // that is moved aside stays as it was found.
        sqlite3_db_config(conn.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        const Inspection found = Inspect(conn.db);
        if (found.verdict == Verdict::Damaged || found.verdict == Verdict::Foreign) {
            sqlite3_close_v2(conn.Release());
            const std::string what =
                found.verdict == Verdict::Damaged
                    ? path + " is damaged (" + found.detail + ")"
                    : path + " is not a preference store of this game (" + found.detail + ")";
            std::string aside, error;
            if (attempt > 0 || !MoveAside(path, aside, error)) {
                return inMemory(nullptr, false,
                                "PlayerPrefs: " + what + " and cannot be moved aside (" +
                                    (error.empty() ? "still unusable" : error) + ")");
            }
            Debug::LogError("PlayerPrefs: " + what + "; moved it to " + aside +
                            " and starting from defaults");
            continue;
        }
        bool busy = found.busy;
        std::string problem;
        if (found.verdict != Verdict::Unreadable)
            problem = MakeWritable(conn.db, found.verdict == Verdict::Fresh, busy);
        // SQLite opens a file it may not write read-only without a word, and an empty
        // transaction does not find out.
        if (problem.empty() && found.verdict != Verdict::Unreadable &&
            sqlite3_db_readonly(conn.db, "main") == 1)
            problem = "opened read-only";
        // Another copy of the game opening or writing the same file holds its lock only for
        // a moment: wait for it rather than give up the player's file.
        if (busy && ++busyTries <= kBusyAttempts) {
            sqlite3_close_v2(conn.Release());
            std::this_thread::sleep_for(kBusyRetryWait);
            continue;
        }
        if (busy) {
            return inMemory(conn.db, true,
                            "PlayerPrefs: cannot write " + path + ": " + LockHolder(path) +
                                " keeps it locked");
        }
        if (found.verdict == Verdict::Unreadable || !problem.empty()) {
            // Say why in the player's words: a read-only file or folder, not the error of
            // some companion file SQLite tried to create.
            const std::string readOnly = WriteProblem(path);
            if (!readOnly.empty()) {
                return inMemory(conn.db, true,
                                "PlayerPrefs: " + path + " can be read but not written (" +
                                    readOnly + ")");
            }
            if (found.verdict == Verdict::Unreadable)
                return inMemory(conn.db, true,
                                "PlayerPrefs: cannot " +
                                    std::string(found.readOnly ? "write " : "read ") + path +
                                    " (" + found.detail + ")");
            return inMemory(conn.db, found.verdict == Verdict::Usable,
                            "PlayerPrefs: cannot write " + path + " (" + problem + ")");
        }

        if (const int64_t bad = UnreadableRows(conn.db); bad > 0) {
            const std::string copy = FreeName(path + ".unreadable-" + Timestamp());
            const std::string error = CopyStore(conn.db, copy);
            Debug::LogError("PlayerPrefs: " + path + " holds " + std::to_string(bad) +
                            " value(s) the game cannot read (a key or number it never writes); "
                            "they read as defaults until written" +
                            (error.empty() ? ", and a copy of the store is kept as " + copy
                                           : ", and no copy could be kept (" + error + ")"));
        }
        sqlite3_db_config(conn.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        std::unique_ptr<PrefsDatabase> store(new PrefsDatabase(conn.Release(), path, true));
        sqlite3_busy_handler(store->db_, WaitBriefly, &store->lockWaits_);
        if (!store->Prepare()) {
            const std::string error = sqlite3_errmsg(store->db_);
            store.reset();
            return inMemory(nullptr, false, "PlayerPrefs: cannot use " + path + " (" + error + ")");
        }
        if (mode == PrefsWriter::Mode::Background && !sqlite3_threadsafe())
            mode = PrefsWriter::Mode::OnFlush;
        if (mode != PrefsWriter::Mode::Background) {
            // One thread does everything; SQLite checkpoints when a commit makes the log long.
            std::string error;
            if (store->StartWriter(mode, nullptr, error)) return store;
            store.reset();
            return inMemory(nullptr, false, "PlayerPrefs: cannot use " + path + " (" + error + ")");
        }
        // The writer's connection: commits and the fsyncs of a restarted log never happen on
        // the connection the reads use. Checkpoints belong to the checkpointer's thread; the
        // WAL hook only tells it about commits.
        Connection writes;
        int opened = sqlite3_open_v2(path.c_str(), &writes.db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // The busy wait first: the pragma reads the schema, which the reads' connection may
        // hold locked at that moment.
        if (opened == SQLITE_OK) {
            sqlite3_busy_handler(writes.db, WaitBriefly, &store->lockWaits_);
            opened = Exec(writes.db, "PRAGMA synchronous=NORMAL");
        }
        if (opened != SQLITE_OK) {
            Debug::LogWarning("PlayerPrefs: cannot open a connection for the writer thread (" +
                              ErrorText(writes.db, opened) +
                              "); writes are committed on the calling thread");
            std::string error;
            if (store->StartWriter(PrefsWriter::Mode::Immediate, nullptr, error)) return store;
            store.reset();
            return inMemory(nullptr, false, "PlayerPrefs: cannot use " + path + " (" + error + ")");
        }
        sqlite3_extended_result_codes(writes.db, 1);
        sqlite3_wal_autocheckpoint(store->db_, 0);
        sqlite3_wal_autocheckpoint(writes.db, 0);
        store->checkpointer_ = std::make_unique<PrefsCheckpointer>(path, checkpointInterval);
        sqlite3_wal_hook(writes.db, OnWalCommit, store->checkpointer_.get());
        if (std::string error; !store->StartWriter(mode, writes.Release(), error)) {
            store.reset();
            return inMemory(nullptr, false, "PlayerPrefs: cannot use " + path + " (" + error + ")");
        }
        return store;
    }
}

bool PrefsDatabase::StartWriter(PrefsWriter::Mode mode, sqlite3* db, std::string& error) {
    writer_ = std::make_unique<PrefsWriter>(mode, db ? db : db_, db != nullptr, Where());
    if (writer_->ok()) return true;
    error = sqlite3_errmsg(db ? db : db_);
    return false;
}

PrefsDatabase::ReadResult PrefsDatabase::ReadFile(const std::string& path, std::string& json,
                                                  std::string& error) {
    if (struct stat st {}; stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return ReadResult::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return ReadResult::Damaged;
    }
    // Read-only: nothing is created, moved aside or written, so a store on a read-only disk
    // or in another program's use reads as it is.
    auto attempt = [&](const std::string& name, int flags) -> std::optional<ReadResult> {
        Connection conn;
        if (sqlite3_open_v2(name.c_str(), &conn.db, flags | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            error = OneLine(ErrorText(conn.db, sqlite3_errcode(conn.db)));
            return std::nullopt;
        }
        sqlite3_busy_handler(conn.db, WaitBriefly, nullptr);
        sqlite3_extended_result_codes(conn.db, 1);
        const Inspection found = Inspect(conn.db);
        if (found.verdict == Verdict::Damaged || found.verdict == Verdict::Foreign) {
            error = found.verdict == Verdict::Damaged
                        ? "damaged: " + found.detail
                        : "not a preference store of this game: " + found.detail;
            return ReadResult::Damaged;
        }
        if (found.verdict == Verdict::Unreadable) {
            error = found.detail;
            return std::nullopt;
        }
        if (found.verdict == Verdict::Fresh) {
            json = "{}";
            return ReadResult::Read;
        }
        std::unique_ptr<PrefsDatabase> store(new PrefsDatabase(conn.Release(), path, false));
        if (!store->Prepare()) {
            error = sqlite3_errmsg(store->db_);
            return ReadResult::Unreadable;
        }
        json = store->DumpJson();
        return store->readFailing_ ? ReadResult::Unreadable : ReadResult::Read;
    };
    if (auto r = attempt(path, SQLITE_OPEN_READONLY)) return *r;
    // A log next to a file in a folder that cannot be written has no index to be read with.
    if (auto r = attempt(UriFor(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)) return *r;
    return ReadResult::Unreadable;
}

bool PrefsDatabase::Prepare() {
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } const statements[] = {
        {&get_, "SELECT value FROM prefs WHERE key = ?1"},
        {&all_, "SELECT key, value FROM prefs"},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) !=
            SQLITE_OK)
            return false;
    }
    return true;
}

bool PrefsDatabase::Close() {
    if (!db_) return true;
    // The writer's last commit first, then the thread its commits were reported to.
    bool saved = !writer_ || writer_->Close();
    if (const size_t lost = LostChanges(); lost > 0) {
        Debug::LogError("PlayerPrefs: " + std::to_string(lost) +
                        " change(s) of this run are lost: " + unusable_);
        saved = false;
    }
    writer_.reset();
    checkpointer_.reset();
    for (sqlite3_stmt** s : {&get_, &all_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    // At quit: the fsyncs of this last checkpoint are fine on the calling thread.
    if (persistent_)
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return saved;
}

std::string PrefsDatabase::Where() const {
    return persistent_ ? path_ : "the in-memory store";
}

void PrefsDatabase::ReportReadFailure() {
    if (readFailing_) return;
    readFailing_ = true;
    Debug::LogError("PlayerPrefs: cannot read " + Where() + " (" + sqlite3_errmsg(db_) +
                    "); reads give their defaults");
}

std::optional<PrefsDatabase::Value> PrefsDatabase::Get(std::string_view key) {
    std::optional<Value> result;
    if (writer_ && writer_->Find(key, result)) return result;
    BindKey(get_, key);
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) result = ReadValue(get_, 0);
    sqlite3_reset(get_);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        readFailing_ = false;
    } else {
        ReportReadFailure();
    }
    return result;
}

void PrefsDatabase::Set(std::string_view key, ValueView value) {
    Changed(key);
    std::vector<PrefsWriter::Change> change;
    change.push_back({std::string(key), Own(value)});
    writer_->Write(std::move(change), false);
}

void PrefsDatabase::SetAll(const std::vector<std::pair<std::string_view, ValueView>>& values) {
    for (const auto& value : values) Changed(value.first);
    std::vector<PrefsWriter::Change> changes;
    changes.reserve(values.size());
    for (const auto& [key, value] : values) changes.push_back({std::string(key), Own(value)});
    writer_->Write(std::move(changes), false);
}

void PrefsDatabase::Delete(std::string_view key) {
    Changed(key);
    std::vector<PrefsWriter::Change> change;
    change.push_back({std::string(key), std::nullopt});
    writer_->Write(std::move(change), false);
}

void PrefsDatabase::DeleteAll() {
    if (!unusable_.empty()) {
        changedKeys_.clear();
        clearedAll_ = true;
    }
    writer_->Write({}, true);
}

void PrefsDatabase::Changed(std::string_view key) {
    if (!unusable_.empty() && changedKeys_.find(key) == changedKeys_.end())
        changedKeys_.emplace(key);
}

size_t PrefsDatabase::LostChanges() const {
    return changedKeys_.size() + (clearedAll_ ? 1 : 0);
}

bool PrefsDatabase::Save() {
    const bool committed = writer_->Save();
    // A store that stands in for a file it could not use saves nothing of this run.
    return committed && LostChanges() == 0;
}

void PrefsDatabase::Commit() {
    writer_->Commit();
}

std::string PrefsDatabase::DumpJson() {
    std::map<std::string, Value> values;
    const PrefsWriter::Unsaved unsaved = writer_ ? writer_->TakeUnsaved() : PrefsWriter::Unsaved{};
    if (!unsaved.clearsFile) {
        int rc;
        while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
            std::string key(k ? k : "", sqlite3_column_bytes(all_, 0));
            if (auto v = ReadValue(all_, 1)) values.emplace(std::move(key), std::move(*v));
        }
        sqlite3_reset(all_);
        if (rc != SQLITE_DONE) ReportReadFailure();
    }
    for (const auto& [key, value] : unsaved.changes) {
        if (value) {
            values[key] = *value;
        } else {
            values.erase(key);
        }
    }
    DumpJsonType out = DumpJsonType::object();
    for (const auto& [key, value] : values) {
        auto& slot = out[key];  // clang before 16 cannot capture a structured binding
        std::visit([&](const auto& v) { slot = v; }, value);
    }
    return out.dump(2, ' ', false, DumpJsonType::error_handler_t::replace);
}

void PrefsDatabase::LimitFileSize(int64_t bytes) {
    writer_->LimitFileSize(bytes);
}

}  // namespace engine
