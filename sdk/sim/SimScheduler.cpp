/*
 * Holds the delayed calls of the simulated SDKs and delivers them from Step. After adds an entry
 * to a list under a mutex; Step takes out what is due, sorts it, runs the main-thread entries
 * itself and hands the worker entries to CallbackThread in batches. No lock of this code is held
 * while a callback runs, so a callback may schedule further calls. The worker thread starts with
 * the first batch that needs it, and again with the first one after a Stop.
 */
#include "sdk/sim/SimScheduler.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Threading.h"
#include "engine/core/Time.h"
#include "sdk/sim/AdSimConfig.h"

namespace sdk::sim {
namespace {

// The SDK's callback thread. RunAll hands a batch over and waits until every call returned.
class CallbackThread {
public:
    ~CallbackThread() { Stop(); }

    // With `wait` false the calls run while the caller goes on.
    void RunAll(std::vector<std::function<void()>> batch, bool wait) {
        if (batch.empty()) return;
        if (!engine::kHasThreads) {
            // The calls in order on this thread, as a waiting frame would see them.
            for (auto& fn : batch) Call(fn);
            return;
        }
        std::unique_lock lock(mutex_);
        if (!thread_.joinable()) {
            // Stop leaves the flag set, so a restarted thread would leave its loop at once without
            // this.
            stop_ = false;
            thread_ = std::thread([this] { Loop(); });
        }
        for (auto& fn : batch) queue_.push_back(std::move(fn));
        wake_.notify_one();
        // An empty queue is not enough: the last call has left the queue while it still runs, and
        // only busy_ shows that. The wait releases the mutex, which the worker needs to take the
        // calls.
        if (wait) idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) return;
            stop_ = true;
            // Calls that have not begun are dropped; one already running is finished, as the
            // worker looks at stop_ only between calls.
            queue_.clear();
        }
        wake_.notify_one();
        // Joined outside the lock, because the worker must take the mutex again to see stop_. A
        // thread cannot join itself, so Stop must not be called from a callback on the worker.
        thread_.join();
    }

    bool IsWorker() const { return std::this_thread::get_id() == workerId_; }

private:
    static void Call(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("Ad SDK callback threw: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("Ad SDK callback threw an unknown exception");
        }
    }

    void Loop() {
        workerId_ = std::this_thread::get_id();
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) break;
            auto fn = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
            // The call runs unlocked, so other threads can queue a batch or ask for a stop
            // meanwhile.
            lock.unlock();
            Call(fn);
            lock.lock();
            --busy_;
            if (queue_.empty() && busy_ == 0) idle_.notify_all();
        }
        // The system may give a finished thread's id to a new one, which IsWorker would then take
        // for the worker. A default id matches no running thread.
        workerId_ = std::thread::id();
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    int busy_ = 0;
    bool stop_ = false;
    std::thread thread_;
    std::atomic<std::thread::id> workerId_{};
};

struct Entry {
    double due;
    uint64_t seq;
    Delivery delivery;
    std::function<void()> fn;
};

struct State {
    std::mutex mutex;
    std::vector<Entry> entries;
    uint64_t seq = 0;
};

State& S() {
    static State s;
    return s;
}

CallbackThread& Worker() {
    static CallbackThread t;
    return t;
}

engine::StaticReset::Entry g_reset{"SimScheduler", [] { SimScheduler::Reset(); }};

// The clock as of the latest step, for callers on other threads (the engine's clock belongs to
// the main thread).
std::atomic<double> g_now{0.0};

}  // namespace

void SimScheduler::After(double seconds, Delivery delivery, std::function<void()> fn) {
    if (!fn) return;
    // A negative delay counts as 0. On another thread the delay starts at the latest step: with
    // that step at 10.0, a call at 10.3 asking for 2 seconds is due at 12.0.
    const double due = Now() + std::max(0.0, seconds);
    std::lock_guard lock(S().mutex);
    S().entries.push_back({due, ++S().seq, delivery, std::move(fn)});
}

void SimScheduler::Step(bool paused) {
    const double now = engine::Time::realtimeSinceStartup();
    g_now.store(now, std::memory_order_relaxed);
    const bool wait = !Settings().admob.concurrentCallbacks;
    std::vector<Entry> due;
    {
        std::lock_guard lock(S().mutex);
        auto& v = S().entries;
        // Entries are taken in (due, seq) order; those scheduled from here on wait a step.
        auto keep = std::stable_partition(v.begin(), v.end(), [&](const Entry& e) {
            // True keeps the entry. A Main entry that falls due during a pause stays in the list
            // and goes out in the first step that is not paused.
            return !(e.due <= now + 1e-9 && !(paused && e.delivery == Delivery::Main));
        });
        // The due entries leave the shared list before any of them runs, so an After from a
        // callback can neither block on this lock nor disturb the loop below.
        due.assign(std::make_move_iterator(keep), std::make_move_iterator(v.end()));
        v.erase(keep, v.end());
    }
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Consecutive worker entries go over as one batch; main entries run here in order.
    std::vector<std::function<void()>> batch;
    for (auto& e : due) {
        if (e.delivery == Delivery::Worker) {
            batch.push_back(std::move(e.fn));
            continue;
        }
        // Worker calls that come before a main entry are handed over first, to keep the order.
        // Worker, worker, main, worker gives a batch of two, the main call, then a batch of one.
        // Without waiting, the main call may overlap the batch before it.
        Worker().RunAll(std::move(batch), wait);
        batch.clear();
        try {
            e.fn();
        } catch (const std::exception& ex) {
            engine::Debug::LogError(std::string("Ad SDK event threw: ") + ex.what());
        }
    }
    Worker().RunAll(std::move(batch), wait);
}

double SimScheduler::Now() {
    if (engine::MainThread::IsMainThread()) return engine::Time::realtimeSinceStartup();
    return g_now.load(std::memory_order_relaxed);
}

size_t SimScheduler::Pending() {
    std::lock_guard lock(S().mutex);
    return S().entries.size();
}

bool SimScheduler::OnWorkerThread() {
    return Worker().IsWorker();
}

void SimScheduler::Reset() {
    // The worker is stopped before the lock is taken: a callback still running may be in After,
    // which needs this mutex, and the join would then wait forever. What such a callback adds is
    // cleared below too.
    Worker().Stop();
    std::lock_guard lock(S().mutex);
    S().entries.clear();
}

}  // namespace sdk::sim
