#pragma once
// The game's persistent key-value store: 32-bit ints, 32-bit floats and strings in SQLite.
//
// A write never waits for the disk on the calling (frame) thread. It is visible to every read of
// this process at once, and a writer commits it to the file's write-ahead log in the background,
// batched with the writes around it (PrefsWriter):
// - Every Set* that returned at least kDurableWithin (50 ms) ago survives a killed process;
//   a commit normally lands within a few milliseconds (PrefsWriter::kDurableWithin says when
//   the bound cannot hold: a disk saturated by another program).
//   Writes land in the order they were made, and a SetTogether group whole or not at all.
// - Save() (pause, quit) commits every write made before it, on the calling thread (the one
//   place where a call waits for the file).
// - The fsyncs that make the log durable against power loss (checkpoints) run on another
//   background thread, about a checkpoint interval (1 s) after a write and soon after a Save().
// On platforms without threads (WriteMode::OnFlush) writes are committed at Flush(), which the
// main loop calls once a frame, and at Save().
//
// Faults never stop the game: a damaged or foreign file is moved aside and the store starts from
// defaults (an empty file is named as such); a location that cannot be written keeps the store
// in memory for the run, where Save() returns false after a change and Close() says how many
// changes are lost; a failed
// commit (full disk, I/O error) keeps its changes in memory, where the run reads them, and retries
// them with the next writes, at Save() and at least once a second; Save() returns false while
// they wait, and Close() reports what could not be saved. Each fault is reported with one error
// line, and once more when writing works again.
//
// Meant for the main thread; the calls are serialised, so a stray call from another thread is
// safe but waits for the main thread's call to finish.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine {

class PlayerPrefs {
public:
    // The durability promise of the Background mode (see above).
    static constexpr std::chrono::milliseconds kDurableWithin{50};

    // Reads give the default when the key is absent or holds a value of another type.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // A key and its value together hold at most this many bytes; a Set* beyond is refused with
    // an error line (a SetTogether whole) and the key keeps its value.
    static constexpr size_t kMaxEntryBytes = 16u << 20;
    static void SetInt(std::string_view key, int value);
    // A value that is not a finite number is refused with an error line; the key keeps its value.
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    // Values that must agree with each other (cash and what it paid for) in one transaction:
    // a killed process leaves every one of them written or none. A float that is not finite
    // refuses the whole group with an error line.
    using Value = std::variant<int, float, std::string_view>;
    static void SetTogether(std::initializer_list<std::pair<std::string_view, Value>> values);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Commits every write made so far (it survives a killed process) before it returns, then
    // asks for a checkpoint soon (power loss). True when nothing is left unsaved.
    static bool Save();
    // The flush point of WriteMode::OnFlush: commits the writes made since the last one, on the
    // calling thread. Call once a frame. Nothing to do in the Background mode.
    static void Flush();

    enum class WriteMode {
        Background,  // a writer thread commits (default where threads exist)
        OnFlush,     // no thread: commits at Flush() and Save() (single-threaded platforms)
    };
    // Applies to the stores opened afterwards; nullopt goes back to the platform's default.
    static void SetWriteMode(std::optional<WriteMode> mode);
    // The mode of the open store (the in-memory store commits inside each call and reports
    // OnFlush), else the mode the next Open() uses.
    static WriteMode GetWriteMode();

    // Opens the store file (creating it and its directory); the store opened before is closed.
    // The game names the file (DefaultPath gives the usual place); an empty path is an error
    // and keeps the store in memory. False when the store had to fall back to memory.
    static bool Open(const std::string& path);
    // A fresh empty store that lives only as long as the process (tests, --prefs-dump of nothing).
    static void OpenInMemory();
    // Writes what can still be written, checkpoints and closes. Call at quit. False (after an
    // error line) when changes could not be saved and are lost.
    static bool Close();
    static bool IsOpen();
    static bool IsPersistent();
    // The file in use; empty while the store lives in memory.
    static std::string Path();
    // The whole store as one JSON object, keys sorted: ints as integers, floats as numbers with
    // a fraction or exponent ("2.0"), strings as strings.
    static std::string DumpJson();
    // The store file at `path` as DumpJson would give it, read only: nothing is created, moved
    // aside or written. 0 with `json` set; 1 when it cannot be read now (I/O, locks); 2 when
    // it is damaged or not a store of this game. `error` says why.
    static int DumpFile(const std::string& path, std::string& json, std::string& error);
    // $XDG_DATA_HOME/<application>/prefs.db, else ~/.local/share/<application>/prefs.db.
    static std::string DefaultPath(std::string_view application);

    struct Stats {
        uint64_t checkpoints = 0;      // checkpoints run by the background thread
        uint64_t walRestarts = 0;      // of which the log was restarted there (not by the writer)
        uint64_t lockWaits = 0;        // statements that waited for another connection's lock
        uint64_t transactions = 0;     // batches the writer committed
        uint64_t writesCommitted = 0;  // writes (Set*, SetTogether, Delete*) among them
        uint64_t failedCommits = 0;    // commits that failed and were kept for a retry
        int64_t maxCommitLagUs = 0;    // longest time from a write to its commit
        uint64_t writesOverBound = 0;  // writes committed later than kDurableWithin
    };
    static Stats GetStats();
    // Longest time a committed write waits in the log before the background checkpoint makes it
    // durable against power loss (default 1 s). Applies to the open store and later ones.
    static void SetCheckpointInterval(std::chrono::milliseconds interval);
    // Caps the store file (0 = no cap); a write that would grow it beyond fails like one on a
    // full disk. Lasts until the store is closed.
    static void LimitFileSize(int64_t bytes);
};

}  // namespace engine
