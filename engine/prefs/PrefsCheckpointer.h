#pragma once
// Background checkpoints of the store's write-ahead log, on a thread with its own connection.
//
// A checkpoint fsyncs the log and the database file, which can take milliseconds on a phone's
// flash; the frame thread must never wait for it. The thread also restarts the log right after
// a complete checkpoint: whoever writes the first frame of a restarted log fsyncs its header,
// and that should be this thread, not the next Set*.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

class PrefsCheckpointer {
public:
    using Clock = std::chrono::steady_clock;

    PrefsCheckpointer(std::string path, std::chrono::milliseconds interval);
    ~PrefsCheckpointer();  // stops and joins the thread
    PrefsCheckpointer(const PrefsCheckpointer&) = delete;
    PrefsCheckpointer& operator=(const PrefsCheckpointer&) = delete;

    // From the main connection's WAL hook after each commit: no disk access, no waiting
    // beyond a short uncontended lock on the first commit of a batch.
    void OnCommit(int walFrames);
    // Checkpoint as soon as the writes settle, without waiting for the interval.
    void RequestCheckpoint();
    void SetInterval(std::chrono::milliseconds interval);

    uint64_t checkpoints() const { return checkpoints_.load(); }
    uint64_t walRestarts() const { return walRestarts_.load(); }

    // A checkpoint waits for this long without commits (a frame that saves several keys)...
    static constexpr std::chrono::microseconds kSettle{1000};
    // ...but no longer than this under a steady stream of writes.
    static constexpr std::chrono::milliseconds kMaxSettle{100};
    // A log this long is checkpointed before the interval is up.
    static constexpr int kMaxFrames = 256;

private:
    void Run();
    void CheckpointOnce(sqlite3* db);
    void MarkDirty(Clock::time_point since);

    const std::string path_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;               // guarded by mutex_
    bool urgent_ = false;             // guarded by mutex_
    Clock::time_point dirtySince_{};  // guarded by mutex_
    std::atomic<bool> dirty_{false};  // set by commits, cleared when a checkpoint starts
    std::atomic<bool> bigLogSignalled_{false};
    std::atomic<int64_t> lastCommitNs_{0};
    std::atomic<int> walFrames_{0};
    std::atomic<uint64_t> commits_{0};
    std::atomic<int64_t> intervalMs_;
    std::atomic<uint64_t> checkpoints_{0};
    std::atomic<uint64_t> walRestarts_{0};
};

}  // namespace engine
