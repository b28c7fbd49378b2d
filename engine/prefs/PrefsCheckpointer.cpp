#include "engine/prefs/PrefsCheckpointer.h"

#include <sqlite3.h>

#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/Threading.h"
#include "engine/prefs/PrefsDatabase.h"

namespace engine {
namespace {

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               PrefsCheckpointer::Clock::now().time_since_epoch())
        .count();
}

}  // namespace

PrefsCheckpointer::PrefsCheckpointer(std::string path, std::chrono::milliseconds interval)
    : path_(std::move(path)), intervalMs_(interval.count()) {
    // A log left behind by a killed process is checkpointed soon after start.
    MarkDirty(Clock::now());
    thread_ = std::thread([this] { Run(); });
}

PrefsCheckpointer::~PrefsCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void PrefsCheckpointer::MarkDirty(Clock::time_point since) {
    std::lock_guard lock(mutex_);
    if (!dirty_.load()) {
        dirtySince_ = since;
        dirty_.store(true);
    }
}

void PrefsCheckpointer::OnCommit(int walFrames) {
    lastCommitNs_.store(NowNs());
    walFrames_.store(walFrames);
    commits_.fetch_add(1);
    if (!dirty_.load()) {
        MarkDirty(Clock::now());
        wake_.notify_one();
    } else if (walFrames >= kMaxFrames && !bigLogSignalled_.exchange(true)) {
        { std::lock_guard lock(mutex_); }  // pairs with the waiter's predicate check
        wake_.notify_one();
    }
}

void PrefsCheckpointer::RequestCheckpoint() {
    {
        std::lock_guard lock(mutex_);
        // Asked already: the thread is on its way (saves in a row wake it once).
        if (urgent_) return;
        urgent_ = true;
    }
    wake_.notify_one();
}

void PrefsCheckpointer::SetInterval(std::chrono::milliseconds interval) {
    {
        std::lock_guard lock(mutex_);
        intervalMs_.store(interval.count());
    }
    wake_.notify_one();
}

void PrefsCheckpointer::Run() {
    NameThisThread("prefs-ckpt");
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // Opening reads the schema, which a commit or a checkpoint of another connection can
        // hold locked for a moment; waiting here costs nobody. The checkpoints themselves keep
        // no busy wait, so they never hold the writer up.
        sqlite3_busy_timeout(db, 2000);
        rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db, 0);
    }
    if (rc != SQLITE_OK) {
        // The store still works; its log is checkpointed when it is closed.
        Debug::LogWarning("PlayerPrefs: background checkpoints are off (" +
                          std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")");
        sqlite3_close_v2(db);
        return;
    }

    std::unique_lock lock(mutex_);
    std::optional<Clock::time_point> settleStart;
    while (!stop_) {
        if (!dirty_.load() && !urgent_) {
            wake_.wait(lock, [&] { return stop_ || urgent_ || dirty_.load(); });
            continue;
        }
        const auto now = Clock::now();
        const auto due = dirtySince_ + std::chrono::milliseconds(intervalMs_.load());
        if (!urgent_ && walFrames_.load() < kMaxFrames && now < due) {
            wake_.wait_until(lock, due, [&] {
                return stop_ || urgent_ || walFrames_.load() >= kMaxFrames ||
                       Clock::now() >= dirtySince_ + std::chrono::milliseconds(intervalMs_.load());
            });
            continue;
        }
        if (!settleStart) settleStart = now;
        const auto quiet = std::chrono::nanoseconds(NowNs() - lastCommitNs_.load());
        if (quiet < kSettle && now - *settleStart < kMaxSettle) {
            wake_.wait_for(lock, kSettle - quiet, [&] { return stop_; });
            continue;
        }
        settleStart.reset();
        urgent_ = false;
        dirty_.store(false);
        bigLogSignalled_.store(false);
        lock.unlock();
        CheckpointOnce(db);
        lock.lock();
    }
    lock.unlock();
    sqlite3_close_v2(db);
}

void PrefsCheckpointer::CheckpointOnce(sqlite3* db) {
    const uint64_t commitsBefore = commits_.load();
    int logFrames = 0;
    int doneFrames = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &doneFrames);
    if (rc != SQLITE_OK || doneFrames < logFrames) {
        // Busy or held back by a reader: try again after the next interval.
        MarkDirty(Clock::now());
        return;
    }
    checkpoints_.fetch_add(1);
    if (logFrames == 0 || commits_.load() != commitsBefore) return;

    // Everything is in the database file, so the next frame goes to the start of a fresh log.
    // Write that frame here (a no-op change of the schema version field) so that the fsync of
    // the new log header happens on this thread. A Set* that comes in meanwhile waits at most
    // for this short transaction; skip when one already got in.
    int begin = SQLITE_BUSY;
    for (int attempt = 0; attempt < 50; ++attempt) {
        begin = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (begin != SQLITE_BUSY) break;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    if (begin != SQLITE_OK) return;
    static const std::string touch =
        "PRAGMA user_version=" + std::to_string(PrefsDatabase::kFormatVersion);
    if (commits_.load() == commitsBefore &&
        sqlite3_exec(db, touch.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        walRestarts_.fetch_add(1);
        return;
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace engine
