#pragma once
// Whether this build can start threads. The browser build is single-threaded (a page without
// cross-origin isolation has no shared memory for workers): code that hands work to a thread
// of its own does it on the calling thread there, behind the same interface.
#if defined(__linux__)
#include <pthread.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

// Names the calling thread, so that profilers, `top -H` and a benchmark's per-thread counts can
// tell it apart (at most 15 characters on Linux).
inline void NameThisThread(const char* name) {
#if defined(__linux__)
    pthread_setname_np(pthread_self(), name);
#else
    (void)name;
#endif
}

}  // namespace engine
