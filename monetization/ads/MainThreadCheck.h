#pragma once
// The ads layer's state belongs to the main thread; the AdMob SDK calls back on its own thread
// and every handler hands its work over. RequireMainThread guards the entry points that touch
// game state: a call from another thread is an error line and is counted, so tests can fail on
// it (the work still runs: refusing would lose it).
#include <cstdint>

namespace Monetization::AdsManagement {

// True on the main thread; otherwise logs "<what> ran off the main thread" and counts it.
bool RequireMainThread(const char* what);
// Calls that ran off the main thread since the process statics were reset.
uint64_t OffMainThreadCalls();

}  // namespace Monetization::AdsManagement
