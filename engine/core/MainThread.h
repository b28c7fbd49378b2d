#pragma once
// The one way other threads reach game state: post a call, the engine runs it on the main
// thread after Update (Engine.h). Safe to call from any thread at any time.
#include <functional>
#include <thread>

namespace engine {

class MainThread {
public:
    static void Post(std::function<void()> fn);
    static bool IsMainThread();
    static size_t Pending();
    // Runs every call posted so far (main thread only; calls posted meanwhile wait a frame).
    static void Drain();
    static void Clear();
    static void SetMainThread(std::thread::id id);
};

}  // namespace engine
