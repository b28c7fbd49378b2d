#pragma once
// Whether this build can start threads. The browser build is single-threaded (a page without
// cross-origin isolation has no shared memory for workers): code that hands work to a thread
// of its own does it on the calling thread there, behind the same interface.
namespace engine {

#ifdef __EMSCRIPTEN__
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace engine
