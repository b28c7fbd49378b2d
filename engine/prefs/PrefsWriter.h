#pragma once
// Carries the store's writes to SQLite without making the caller wait for the disk.
//
// A write goes into an overlay, which reads consult before the file (so this process reads its
// own writes at once), and into a queue. The commit side takes the queue in batches and commits
// each batch as one transaction; a group written together is never split. Batches commit in the
// order they were written, so what a killed process leaves in the file is always every write up
// to some point, none after it.
//
// Where the commit side runs is the mode:
// - Background: a thread of its own, on a connection of its own. The writing thread never takes
//   a lock that the commit side holds while it works on the file: handing a write over is an
//   atomic push. Only the first write after a quiet second wakes the thread (a notify); while
//   writes keep coming the thread looks at the queue every kPoll, so the writing thread makes
//   no system call at all. A write is committed within kDurableWithin, normally within a few
//   milliseconds.
//   Save() commits on the calling thread, on the same connection, under the lock the thread
//   holds while it commits: a pause waits for the disk once, not for a hand-over and back.
// - OnFlush: platforms without threads. The caller commits at Commit() (the main loop calls it
//   once a frame) and at Save(); nothing touches the file in between.
// - Immediate: each write commits inside the call; for the in-memory store, which has no disk.
//
// A commit that fails (full disk, I/O error, a lock held past the busy wait) is reported with one
// error line per episode. The writes before the one that failed are committed on their own;
// that one and every later write stay in the overlay, so the run reads them, and are retried
// with every later batch, at every Save() and at least every kRetryInterval (writes after the
// failed one wait for it, so that the file never holds a later write without an earlier one).
// Once a commit works again one line says so. Close() tries once more and reports what is lost.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/prefs/PrefsValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsWriter {
public:
    using Clock = std::chrono::steady_clock;
    enum class Mode { Background, OnFlush, Immediate };

    // The promise of the Background mode: a write that returned is in the file (it survives the
    // process being killed) this long after the call at the latest. A commit normally lands
    // within a few milliseconds (18 ms the longest in 400 s with every core taken twice over).
    // The one wait a commit cannot avoid is a restart of the log: the first commit into a
    // restarted log fsyncs its header under the write lock (SQLite's guard against reordered
    // writes at power loss). The checkpointer does that right after its checkpoint so that the
    // writer does not, but a commit that comes meanwhile waits for the fsync: on a disk that
    // another program keeps saturated with fsyncs that took up to 210 ms, and the bound does
    // not hold there. Power loss needs the checkpoint after it (PrefsCheckpointer).
    static constexpr std::chrono::milliseconds kDurableWithin{50};
    // Woken by a write, the thread waits this long for the rest of the frame's writes, so that
    // one frame's writes share one transaction.
    static constexpr std::chrono::milliseconds kGather{2};
    // After a write, the thread looks at the queue this often for this long before it sleeps
    // until a write wakes it again.
    static constexpr std::chrono::milliseconds kPoll{4};
    static constexpr std::chrono::milliseconds kStayAwake{1000};
    static constexpr std::chrono::milliseconds kRetryInterval{1000};

    struct Change {
        std::string key;
        std::optional<PrefsValue> value;  // nullopt deletes the key
    };

    struct Stats {
        uint64_t transactions = 0;     // batches committed
        uint64_t writes = 0;           // Write() calls committed
        uint64_t failedAttempts = 0;   // commits that failed and were kept for a retry
        int64_t maxLagUs = 0;          // longest time from a Write() to its commit
        uint64_t writesOverBound = 0;  // writes committed later than kDurableWithin
    };

    // Commits on `db` (closed with the writer when `ownsDb`); `where` names the store in error
    // lines. ok() is false when the statements cannot be prepared on `db`.
    PrefsWriter(Mode mode, sqlite3* db, bool ownsDb, std::string where);
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    bool ok() const { return ok_; }
    Mode mode() const { return mode_; }

    // The calls below come from the store's callers, one at a time (PlayerPrefs serialises them).

    // One transaction: every key of the file removed first when `clearAll`, then the changes.
    void Write(std::vector<Change> changes, bool clearAll);
    // True when the overlay decides what `key` reads as: `out` is its newest value, or nullopt
    // when it was deleted. False: the file has the newest value.
    bool Find(std::string_view key, std::optional<PrefsValue>& out);
    // The changes not yet in the file as of this call: a read of the file that starts after it
    // sees every other write. (Taken before the file is read: a commit that lands between the
    // read and a look at the overlay after it would be missed by both.)
    struct Unsaved {
        bool clearsFile = false;  // a DeleteAll is not yet in the file
        std::map<std::string, std::optional<PrefsValue>> changes;
    };
    Unsaved TakeUnsaved();
    // Commits everything written so far, on the calling thread; true when it is in the file.
    bool Save();
    // OnFlush: commits what was written since the last commit, here. Other modes: nothing.
    void Commit();
    // Caps the file (0 = no cap) from the next commit on.
    void LimitFileSize(int64_t bytes);
    // Commits what is left, stops the thread. False, after one error line, when changes are lost.
    bool Close();

    Stats stats() const;

private:
    struct Batch {
        uint64_t seq;
        Clock::time_point at;
        bool clearAll;
        std::vector<Change> changes;
        Batch* next;
    };
    struct OverlayEntry {
        std::optional<PrefsValue> value;
        uint64_t seq;
    };
    // Commit side: writes taken from the queue and not yet in the file, oldest first. One per
    // Write() call, except that writes coming while a commit fails are merged into one.
    struct Pending {
        bool clearAll = false;
        std::map<std::string, std::optional<PrefsValue>, std::less<>> changes;
        std::vector<Clock::time_point> writtenAt;
        uint64_t lastSeq = 0;
    };

    void Prune();
    void Run();
    // Takes the queue and commits; `retry`: also when only earlier failed changes wait. True
    // when there were new writes.
    bool Cycle(bool retry);
    bool Take();
    // Commits pending_[0, count) in one transaction.
    bool Transaction(size_t count, std::string& error);
    void Committed(size_t count);
    void ApplyLimit();
    int Upsert(std::string_view key, const PrefsValue& value);
    int Remove(std::string_view key);
    void ReportFailure(const std::string& error);
    void ReportRecovered();

    const Mode mode_;
    sqlite3* db_;
    const bool ownsDb_;
    const std::string where_;
    bool ok_ = false;
    bool closed_ = false;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;

    // Caller side.
    std::map<std::string, OverlayEntry, std::less<>> overlay_;
    uint64_t lastSeq_ = 0;
    uint64_t clearSeq_ = 0;  // the newest DeleteAll, 0 when none waits
    uint64_t prunedAt_ = 0;

    // Between the two sides.
    std::atomic<Batch*> queue_{nullptr};   // newest first
    std::atomic<uint64_t> committed_{0};   // every write up to this one is in the file
    std::atomic<bool> wake_{false};        // the thread has a batch to take (or is taking it)
    std::atomic<bool> idle_{false};        // the thread sleeps until a write wakes it
    std::atomic<int64_t> limitBytes_{-1};  // -1: no change asked for
    std::mutex mutex_;                     // never held while the file is worked on
    std::condition_variable work_;         // the thread waits here
    bool stop_ = false;                    // guarded by mutex_
    std::thread thread_;

    // Commit side: the thread or Save(), one at a time under commitMutex_ (the writing thread
    // takes it only in Save and Close).
    std::mutex commitMutex_;
    std::deque<Pending> pending_;
    // Atomic: the thread also reads these two outside commitMutex_, to know how long to sleep.
    std::atomic<bool> failing_{false};
    std::string lastError_;
    std::atomic<Clock::time_point> lastAttempt_{Clock::time_point{}};
    std::atomic<uint64_t> transactions_{0}, writes_{0}, failedAttempts_{0}, writesOverBound_{0};
    std::atomic<int64_t> maxLagUs_{0};
};

}  // namespace engine
