#pragma once
// The clock of the simulated SDKs: things that happen a while after a call (a load completes,
// an ad closes) and the thread they are delivered on.
//
//   Worker: on the SDK's own callback thread, as the ad SDK raises its callbacks; also while
//           the application is paused. The frame that delivers waits until the callbacks have
//           returned, so a run stays reproducible while the handlers really run off the main
//           thread; with the admob setting concurrentCallbacks it goes on at once, and the
//           callbacks run while the main thread is busy.
//   Main:   on the main thread in the next frame the game runs (not while paused), as the MAX
//           plugin queues its events for the engine's frame.
//
// Times are real (unscaled) seconds: ad SDKs do not know the game's time scale. Everything is
// stepped by AdSimSystem; without an engine, nothing is delivered.
#include <cstdint>
#include <functional>

namespace sdk::sim {

enum class Delivery { Worker, Main };

class SimScheduler {
public:
    // Runs `fn` once `seconds` of real time have passed (at the next step when 0 or less).
    // Any thread.
    static void After(double seconds, Delivery delivery, std::function<void()> fn);
    // Delivers what is due; called by AdSimSystem every frame (`paused` while the application is
    // paused). Things scheduled during a step wait for the next one.
    static void Step(bool paused);
    // Real time of the simulation: the engine's realtimeSinceStartup (on other threads, as of
    // the latest step).
    static double Now();
    static size_t Pending();
    // True on the callback thread.
    static bool OnWorkerThread();
    // Drops everything pending and stops the callback thread (process statics reset).
    static void Reset();
};

}  // namespace sdk::sim
