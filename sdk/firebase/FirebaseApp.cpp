/*
 * The simulated dependency check has two halves that meet in one shared state. A worker stores the
 * configured status under the mutex, and a delayed main-thread call to Complete collects it,
 * publishes availability and runs the waiting continuations. The delay decides when callers see
 * the result, whatever the worker's speed. DefaultInstance yields nothing until a check has
 * completed as Available.
 */
#include "sdk/firebase/FirebaseApp.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Threading.h"
#include "sdk/common/EventLog.h"
#include "sdk/common/MainThreadDelay.h"
#include "sdk/common/SimConfig.h"

namespace sdk::firebase {

// Shared by the task copies, the worker and the delayed completion, so it lives as long as the
// last of them. The mutex matters for the worker fields, the only ones the worker writes.
struct DependencyTask::State {
    std::mutex mutex;
    std::condition_variable done;
    bool workerDone = false;
    DependencyStatus workerStatus = DependencyStatus::UnavailableOther;
    // Main thread only from here.
    bool completed = false;
    DependencyStatus status = DependencyStatus::UnavailableOther;
    std::vector<std::function<void(const DependencyTask&)>> continuations;
};

namespace {

// Set by Complete and cleared by the static reset. A later check that ends with another status
// does not clear it.
std::atomic<bool> g_available{false};

// Worker threads are joined before a fresh process state and at exit, so none outlives its test.
class Workers {
public:
    ~Workers() { JoinAll(); }
    void Add(std::thread t) {
        std::lock_guard lock(mutex_);
        threads_.push_back(std::move(t));
    }
    void JoinAll() {
        // The list is swapped out under the lock and joined without it, so Add is not held up
        // while a thread finishes.
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& t : threads)
            if (t.joinable()) t.join();
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

Workers& TheWorkers() {
    static Workers w;
    return w;
}

engine::StaticReset::Entry g_reset{"sdk::firebase::FirebaseApp", [] {
                                       TheWorkers().JoinAll();
                                       g_available = false;
                                   }};

void Complete(const std::shared_ptr<DependencyTask::State>& state) {
    {
        std::unique_lock lock(state->mutex);
        // The predicate makes a notification sent before this wait harmless. If the worker is
        // late, the main thread blocks for it.
        state->done.wait(lock, [&] { return state->workerDone; });
        state->status = state->workerStatus;
        state->completed = true;
    }
    if (state->status == DependencyStatus::Available) g_available = true;
    EventLog::Accepted("firebase", "dependency_check",
                       std::string(DependencyStatusName(state->status)));
    // Moved out before running: completed is already set, so a continuation added by one of these
    // is posted instead of changing the list being walked.
    auto continuations = std::move(state->continuations);
    state->continuations.clear();
    const DependencyTask task(state);
    for (auto& fn : continuations) fn(task);
}

}  // namespace

bool DependencyTask::IsCompleted() const {
    return state_ && state_->completed;
}

DependencyStatus DependencyTask::Result() const {
    return IsCompleted() ? state_->status : DependencyStatus::UnavailableOther;
}

void DependencyTask::ContinueWithOnMainThread(std::function<void(const DependencyTask&)> fn) const {
    if (!fn || !state_) return;
    if (!state_->completed) {
        state_->continuations.push_back(std::move(fn));
        return;
    }
    // A posted callback runs only if the simulation generation is unchanged by then, so it cannot
    // leak into a later one.
    const uint64_t generation = SimGeneration();
    engine::MainThread::Post([state = state_, fn = std::move(fn), generation] {
        if (generation == SimGeneration()) fn(DependencyTask(state));
    });
}

DependencyTask FirebaseApp::CheckAndFixDependenciesAsync() {
    const FirebaseSimSettings& sim = SimConfig::Current().firebase;
    const DependencyStatus configured =
        DependencyStatusFromName(sim.dependencyStatus).value_or(DependencyStatus::UnavailableOther);
    auto state = std::make_shared<DependencyTask::State>();
    auto check = [state, configured] {
        std::lock_guard lock(state->mutex);
        state->workerStatus = configured;
        state->workerDone = true;
        state->done.notify_all();
    };
    // Without threads the check runs inline, and Complete later finds workerDone already set.
    if (engine::kHasThreads)
        TheWorkers().Add(std::thread(check));
    else
        check();
    // Delivered at a set point of the engine clock, whatever the worker's timing, so that a
    // headless run is reproducible.
    PostAfterRealtime(sim.dependencyCheckSeconds, [state] { Complete(state); });
    return DependencyTask(state);
}

FirebaseApp* FirebaseApp::DefaultInstance() {
    if (!g_available) {
        engine::Debug::LogError(
            "Firebase: the default app cannot be created before the dependency check has "
            "reported Available");
        return nullptr;
    }
    static FirebaseApp app;
    return &app;
}

bool FirebaseApp::DependenciesAvailable() {
    return g_available;
}

}  // namespace sdk::firebase
