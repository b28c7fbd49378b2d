/*
 * Keeps the SDK's process-wide configuration and start-up flag, and forwards work to the main
 * thread. Initialize schedules the end of start-up, which sets the flag and then reports to the
 * caller. A registered reset returns both values to their defaults.
 */
#include "sdk/admob/MobileAds.h"

#include <atomic>
#include <mutex>

#include "engine/core/MainThread.h"
#include "engine/core/StaticReset.h"
#include "sdk/admob/AdMobSim.h"

namespace sdk::admob {
namespace {

struct State {
    std::mutex mutex;
    RequestConfiguration configuration;
    // Atomic, so IsInitialized can read it without the mutex.
    std::atomic<bool> initialized{false};
};

// Built on first use, so it is ready even when called during another file's static initialisation.
State& S() {
    static State s;
    return s;
}

engine::StaticReset::Entry g_reset{"MobileAds", [] {
                                       std::lock_guard lock(S().mutex);
                                       S().configuration = {};
                                       S().initialized = false;
                                   }};

}  // namespace

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(S().mutex);
    S().configuration = configuration;
}

RequestConfiguration MobileAds::GetRequestConfiguration() {
    std::lock_guard lock(S().mutex);
    return S().configuration;
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    detail::EnsureRunning();
    const double seconds = sim::Settings().admob.initSeconds;
    sim::SimScheduler::After(seconds, sim::Delivery::Worker, [onComplete = std::move(onComplete)] {
        // Set before onComplete runs, so a handler that asks IsInitialized gets true.
        S().initialized = true;
        sim::LogAdRecord("init", "admob");
        InitializationStatus status;
        status.AdapterStatusMap["com.google.android.gms.ads.MobileAds"] = true;
        if (onComplete) onComplete(status);
    });
}

bool MobileAds::IsInitialized() {
    return S().initialized;
}

void MobileAdsEventExecutor::ExecuteInUpdate(std::function<void()> action) {
    // Queues the action and returns, so the caller must not expect its effects yet.
    engine::MainThread::Post(std::move(action));
}

}  // namespace sdk::admob
