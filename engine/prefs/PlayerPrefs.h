#pragma once
// The game's persistent key-value store: 32-bit ints, 32-bit floats and strings in SQLite.
//
// Every Set* that has returned survives a killed process: each write is its own committed
// transaction in the write-ahead log. The fsyncs that make the log durable on the disk
// (checkpoints) run on a background thread with its own connection, so a write from the frame
// thread never waits for the disk.
//
// Faults never stop the game: a damaged or foreign file is moved aside and the store starts from
// defaults; a location that cannot be written keeps the store in memory for the run; a failed
// write (full disk) keeps the value in memory and is retried with the next change. Each fault
// is reported with one error line.
//
// Meant for the main thread; the calls are serialised, so a stray call from another thread is
// safe but waits for the main thread's call to finish.
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine {

class PlayerPrefs {
public:
    // Reads give the default when the key is absent or holds a value of another type.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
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
    // Writes are already committed when Set* returns; Save retries changes a failed write left
    // in memory and asks the background thread to make everything durable soon. True when
    // nothing is waiting to be written.
    static bool Save();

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

    struct CheckpointStats {
        uint64_t checkpoints = 0;  // checkpoints run by the background thread
        uint64_t walRestarts = 0;  // of which the log was restarted there (not in a Set*)
        uint64_t lockWaits = 0;    // calls that waited for another connection's write lock
    };
    static CheckpointStats GetCheckpointStats();
    // Longest time a committed write waits in the log before the background checkpoint makes it
    // durable against power loss (default 1 s). Applies to the open store and later ones.
    static void SetCheckpointInterval(std::chrono::milliseconds interval);
    // Caps the store file (0 = no cap); a write that would grow it beyond fails like one on a
    // full disk. Lasts until the store is closed.
    static void LimitFileSize(int64_t bytes);
};

}  // namespace engine
