#pragma once
// Delivery of simulated SDK callbacks on the main thread after a delay in real seconds,
// measured on the engine's clock so a headless run stays reproducible. A fresh process state
// (StaticReset) drops every call still waiting, so one test's callbacks never reach the next.
#include <cstdint>
#include <functional>

namespace sdk {

// Main thread only. `fn` runs in the main-thread queue phase of the first frame whose real
// time has reached now + seconds (never during this call, even for 0 s).
void PostAfterRealtime(double seconds, std::function<void()> fn);

// Increments on every StaticReset; callers that hold work across frames compare it.
uint64_t SimGeneration();

}  // namespace sdk
