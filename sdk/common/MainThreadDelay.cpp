/*
 * Waits by reposting a small call object to the main-thread queue each frame until its due time,
 * or until the generation changes and it is dropped.
 */
#include "sdk/common/MainThreadDelay.h"

#include <atomic>
#include <memory>

#include "engine/core/MainThread.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"

namespace sdk {
namespace {

std::atomic<uint64_t> g_generation{1};
// Calls already queued carry the old number and drop themselves.
engine::StaticReset::Entry g_reset{"sdk::SimGeneration", [] { ++g_generation; }};

struct DelayedCall {
    double due;
    uint64_t generation;
    std::shared_ptr<std::function<void()>> fn;

    void operator()() const {
        if (generation != g_generation.load()) return;
        if (engine::Time::realtimeSinceStartup() + 1e-9 >= due)
            (*fn)();
        else
            engine::MainThread::Post(*this);  // looked at again next frame
    }
};

}  // namespace

uint64_t SimGeneration() {
    return g_generation.load();
}

void PostAfterRealtime(double seconds, std::function<void()> fn) {
    if (!fn) return;
    // A negative delay counts as 0. Reposted copies share one function through the pointer.
    DelayedCall call{engine::Time::realtimeSinceStartup() + (seconds > 0 ? seconds : 0.0),
                     g_generation.load(), std::make_shared<std::function<void()>>(std::move(fn))};
    engine::MainThread::Post(call);
}

}  // namespace sdk
