/*
 * Detects work running on the wrong thread and reports it without stopping it. The counter is
 * atomic because the increments come from the very threads being reported.
 */
#include "monetization/ads/MainThreadCheck.h"

#include <atomic>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/StaticReset.h"

namespace Monetization::AdsManagement {
namespace {
std::atomic<uint64_t> g_offMain{0};
engine::StaticReset::Entry g_reset{"AdsMainThreadCheck", [] { g_offMain = 0; }};
}  // namespace

// The result is advisory: RevenueManager's methods ignore it and carry on.
bool RequireMainThread(const char* what) {
    if (engine::MainThread::IsMainThread()) return true;
    ++g_offMain;
    engine::Debug::LogError(std::string(what) + " ran off the main thread");
    return false;
}

uint64_t OffMainThreadCalls() {
    return g_offMain;
}

}  // namespace Monetization::AdsManagement
