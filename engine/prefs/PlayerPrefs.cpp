/*
 * Puts a process-wide, typed key-value interface in front of one PrefsDatabase. Open or
 * OpenInMemory replaces the current store, the calls that read or change preferences reach it
 * through Store(), and Close deletes it. One mutex guards the store pointer and the two settings
 * that Open reads, the write mode and the checkpoint interval. It is not recursive, so helpers
 * ending in Locked, and Store() itself, expect the caller to hold it, and code that holds it must
 * not call the public methods. Values are checked before the lock is taken, so a refused write
 * does not touch the store.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/prefs/PrefsCheckpointer.h"
#include "engine/prefs/PrefsDatabase.h"

namespace engine {
namespace {

// Callers are promised the bound of the public header, while the writer works to its own; the
// build stops if the two drift apart.
static_assert(PlayerPrefs::kDurableWithin == PrefsWriter::kDurableWithin);

std::mutex g_mutex;
// Never destroyed at exit: closing logs and joins threads, which must not happen after the
// logger is gone. The program calls Close() at quit, which commits every write first.
PrefsDatabase* g_store = nullptr;
// Kept outside the store so that it outlives a Close and applies to the next file opened.
std::chrono::milliseconds g_checkpointInterval{1000};
// Empty means the platform's choice.
std::optional<PlayerPrefs::WriteMode> g_writeMode;

PlayerPrefs::WriteMode PlatformWriteMode() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // Without thread support in the browser build there is no thread to commit in the background,
    // so writes wait for a flush.
    return PlayerPrefs::WriteMode::OnFlush;
#else
    return PlayerPrefs::WriteMode::Background;
#endif
}

// Having no store counts as saved, so closing twice is harmless. The store is deleted even when
// its Close reports a failure; the result is then the only trace of it.
bool CloseLocked() {
    const bool saved = !g_store || g_store->Close();
    delete g_store;
    g_store = nullptr;
    return saved;
}

void OpenInMemoryLocked() {
    CloseLocked();
    g_store = PrefsDatabase::OpenMemory().release();
}

// The store the calls go to; a call before Open() gets a store in memory, with a warning,
// rather than silently touching the player's file.
PrefsDatabase& Store() {
    if (!g_store) {
        Debug::LogWarning(
            "PlayerPrefs: used before Open(); preferences are kept in memory for "
            "this run");
        OpenInMemoryLocked();
        if (!g_store) {
            Debug::LogError("PlayerPrefs: cannot create an in-memory store");
            std::abort();
        }
    }
    return *g_store;
}

// A key with its value must fit the file's rows with room to spare (SQLite refuses a row over
// a gigabyte, and a commit that can never land would hold back every later write).
bool Fits(const char* call, std::string_view key, size_t valueBytes,
          const char* kept = "the key keeps its value") {
    // Key and value share one limit, and a total exactly at the limit passes. The error line shows
    // at most 64 bytes of the key, so a huge key does not flood the log.
    if (key.size() + valueBytes <= PlayerPrefs::kMaxEntryBytes) return true;
    Debug::LogError("PlayerPrefs: " + std::string(call) + "(\"" +
                    std::string(key.substr(0, 64)) + (key.size() > 64 ? "..." : "") +
                    "\") refused " + std::to_string(key.size() + valueBytes) +
                    " bytes of key and value (at most " +
                    std::to_string(PlayerPrefs::kMaxEntryBytes) + "); " + kept);
    return false;
}

// A fresh process finds its file as the last one left it, or nothing at all in memory.
StaticReset::Entry g_reset{"PlayerPrefs", [] {
                               std::string path;
                               {
                                   // The path is copied out in a block of its own because Open and
                                   // OpenInMemory lock the same mutex. Opening the same path again
                                   // closes the old store first, which keeps what was written; a
                                   // store in memory is replaced by an empty one.
                                   std::lock_guard lock(g_mutex);
                                   if (g_store && g_store->persistent()) path = g_store->path();
                               }
                               if (path.empty()) {
                                   PlayerPrefs::OpenInMemory();
                               } else {
                                   PlayerPrefs::Open(path);
                               }
                           }};

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(g_mutex);
    const auto v = Store().Get(key);
    if (v) {
        // No conversion between types: a key stored as a float or a string gives the default here,
        // just as a missing key does. GetFloat and GetString work the same way.
        if (const auto* i = std::get_if<int32_t>(&*v)) return *i;
    }
    return defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(g_mutex);
    const auto v = Store().Get(key);
    if (v) {
        if (const auto* f = std::get_if<float>(&*v)) return *f;
    }
    return defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(g_mutex);
    auto v = Store().Get(key);
    if (v) {
        // v is a local copy, so its text can be moved out instead of copied again.
        if (auto* s = std::get_if<std::string>(&*v)) return std::move(*s);
    }
    return std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    if (!Fits("SetInt", key, sizeof value)) return;
    std::lock_guard lock(g_mutex);
    Store().Set(key, static_cast<int32_t>(value));
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // NaN and the infinities are turned away before the size check and the lock, leaving an
    // earlier value of the key in place.
    if (!std::isfinite(value)) {
        Debug::LogError("PlayerPrefs: SetFloat(\"" + std::string(key) +
                        "\") refused a value that is not a finite number; the key keeps its value");
        return;
    }
    if (!Fits("SetFloat", key, sizeof value)) return;
    std::lock_guard lock(g_mutex);
    Store().Set(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (!Fits("SetString", key, value.size())) return;
    std::lock_guard lock(g_mutex);
    Store().Set(key, value);
}

// All or nothing: every pair is checked and collected first, and the store sees the group in a
// single SetAll call. A bad third value therefore also keeps the first two from being written.
void PlayerPrefs::SetTogether(std::initializer_list<std::pair<std::string_view, Value>> values) {
    // Holds views, not copies, of the keys and texts; the caller's data has to stay alive until
    // SetAll returns.
    std::vector<std::pair<std::string_view, PrefsDatabase::ValueView>> group;
    group.reserve(values.size());
    for (const auto& [key, value] : values) {
        if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
            Debug::LogError("PlayerPrefs: SetTogether refused a value of \"" + std::string(key) +
                            "\" that is not a finite number; none of its keys changed");
            return;
        }
        const auto* text = std::get_if<std::string_view>(&value);
        // Text counts with its length, while an int or a float counts as 4 bytes.
        if (!Fits("SetTogether", key, text ? text->size() : sizeof(int32_t),
                  "none of its keys changed"))
            return;
        group.emplace_back(key, std::visit(
                                    [](const auto& v) {
                                        using V = std::decay_t<decltype(v)>;
                                        // An int goes in as int32_t, the type GetInt looks for; a
                                        // float or a text is passed as it is.
                                        if constexpr (std::is_same_v<V, int>)
                                            return PrefsDatabase::ValueView(static_cast<int32_t>(v));
                                        else
                                            return PrefsDatabase::ValueView(v);
                                    },
                                    value));
    }
    std::lock_guard lock(g_mutex);
    Store().SetAll(group);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    std::lock_guard lock(g_mutex);
    // True for a value of any type, so a key can exist while a getter of another type still
    // returns its default.
    return Store().Get(key).has_value();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(g_mutex);
    Store().Delete(key);
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(g_mutex);
    Store().DeleteAll();
}

bool PlayerPrefs::Save() {
    std::lock_guard lock(g_mutex);
    PrefsDatabase& store = Store();
    const bool saved = store.Save();
    // Requested whether or not the save succeeded, and it does not change the result. A store may
    // have no checkpointer, hence the test.
    if (auto* c = store.checkpointer()) c->RequestCheckpoint();
    return saved;
}

void PlayerPrefs::Flush() {
    std::lock_guard lock(g_mutex);
    // A failed commit is not reported to the caller here; Save is the call that returns a result.
    Store().Commit();
}

void PlayerPrefs::SetWriteMode(std::optional<WriteMode> mode) {
    std::lock_guard lock(g_mutex);
    // Only remembered for the next Open; a store that is already open keeps the mode it was
    // created with.
    g_writeMode = mode;
}

PlayerPrefs::WriteMode PlayerPrefs::GetWriteMode() {
    std::lock_guard lock(g_mutex);
    // The open store's own mode wins over the setting, which may have changed since it was opened.
    if (g_store)
        return g_store->writeMode() == PrefsWriter::Mode::Background ? WriteMode::Background
                                                                     : WriteMode::OnFlush;
    return g_writeMode.value_or(PlatformWriteMode());
}

bool PlayerPrefs::Open(const std::string& path) {
    // Asking for memory by name is not an error, so it is handled before the empty path and
    // without a log line. The result is false in both cases because nothing will outlast the
    // process.
    if (path == ":memory:") {
        OpenInMemory();
        return false;
    }
    if (path.empty()) {
        Debug::LogError("PlayerPrefs: no store file given; keeping the preferences in memory");
        OpenInMemory();
        return false;
    }
    // Absolute, so that error lines are unambiguous and the checkpointer's connection opens
    // the same file whatever the working directory becomes.
    std::error_code ec;
    std::string file = path;
    // If the absolute path cannot be worked out, the path is used as given.
    if (auto absolute = std::filesystem::absolute(file, ec); !ec) file = absolute.string();
    std::lock_guard lock(g_mutex);
    // The old store has to be closed before the new one opens, as both may use the same file.
    CloseLocked();
    const WriteMode mode = g_writeMode.value_or(PlatformWriteMode());
    g_store = PrefsDatabase::OpenFile(file, g_checkpointInterval,
                                      mode == WriteMode::Background ? PrefsWriter::Mode::Background
                                                                    : PrefsWriter::Mode::OnFlush)
                  .release();
    if (!g_store) {
        Debug::LogError("PlayerPrefs: cannot create a store for " + file);
        std::abort();
    }
    // Can be false even though a store was created: it is then usable but does not keep its data.
    return g_store->persistent();
}

void PlayerPrefs::OpenInMemory() {
    std::lock_guard lock(g_mutex);
    OpenInMemoryLocked();
}

bool PlayerPrefs::Close() {
    std::lock_guard lock(g_mutex);
    return CloseLocked();
}

bool PlayerPrefs::IsOpen() {
    std::lock_guard lock(g_mutex);
    return g_store != nullptr;
}

bool PlayerPrefs::IsPersistent() {
    std::lock_guard lock(g_mutex);
    return g_store && g_store->persistent();
}

std::string PlayerPrefs::Path() {
    std::lock_guard lock(g_mutex);
    // Empty for a store in memory as well as for no store, so callers need not tell the two apart.
    return g_store && g_store->persistent() ? g_store->path() : std::string();
}

std::string PlayerPrefs::DumpJson() {
    std::lock_guard lock(g_mutex);
    return Store().DumpJson();
}

// Reads the named file directly, without the mutex or the open store. Returns 0 when it was read,
// 2 when it is damaged and 1 when it cannot be read.
int PlayerPrefs::DumpFile(const std::string& path, std::string& json, std::string& error) {
    switch (PrefsDatabase::ReadFile(path, json, error)) {
        case PrefsDatabase::ReadResult::Read:
            return 0;
        case PrefsDatabase::ReadResult::Damaged:
            return 2;
        case PrefsDatabase::ReadResult::Unreadable:
            break;
    }
    return 1;
}

// With XDG_DATA_HOME set to "/data" and the application "demo" this gives "/data/demo/prefs.db";
// with only HOME set to "/home/u" it gives "/home/u/.local/share/demo/prefs.db". It builds the
// string and creates no folder.
std::string PlayerPrefs::DefaultPath(std::string_view application) {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {  // relative values are to be ignored
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // An unset or empty HOME falls back to the user's entry in the password database, and then
        // to the working directory.
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/" + std::string(application) + "/prefs.db";
}

PlayerPrefs::Stats PlayerPrefs::GetStats() {
    std::lock_guard lock(g_mutex);
    Stats stats;
    // Goes by the pointer instead of Store(), so asking for statistics does not open a store in
    // memory as a side effect.
    if (!g_store) return stats;
    stats.lockWaits = g_store->lockWaits();
    const PrefsWriter::Stats writer = g_store->writerStats();
    stats.transactions = writer.transactions;
    stats.writesCommitted = writer.writes;
    stats.failedCommits = writer.failedAttempts;
    stats.maxCommitLagUs = writer.maxLagUs;
    stats.writesOverBound = writer.writesOverBound;
    if (g_store->checkpointer()) {
        stats.checkpoints = g_store->checkpointer()->checkpoints();
        stats.walRestarts = g_store->checkpointer()->walRestarts();
    }
    return stats;
}

void PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(g_mutex);
    g_checkpointInterval = interval;
    // Reaches a running checkpointer at once; otherwise the stored interval waits for the next
    // Open.
    if (g_store && g_store->checkpointer()) g_store->checkpointer()->SetInterval(interval);
}

void PlayerPrefs::LimitFileSize(int64_t bytes) {
    std::lock_guard lock(g_mutex);
    // Applies to the current store alone: the limit is not remembered here, so a later Open does
    // not bring it back.
    Store().LimitFileSize(bytes);
}

}  // namespace engine
