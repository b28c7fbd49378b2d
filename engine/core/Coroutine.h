#pragma once
// Timed step sequences as C++20 coroutines:
//
//   Coroutine Blink() { co_await WaitForSeconds(1.5f); ...; co_await NextFrame(); }
//   StartCoroutine(Blink());
//
// A started coroutine runs at once up to its first co_await. The wait kinds resume in the
// frame phase that matches them (Engine.h): NextFrame, WaitForSeconds (scaled time; never
// while the time scale is 0), WaitForSecondsRealtime, WaitUntil/WaitWhile after Update;
// WaitForEndOfFrame at the end of the frame; WaitForFixedUpdate after a physics step.
// `co_await OtherCoroutine()` runs the inner one to completion first. An exception ends the
// sequence and is logged. Coroutines stop when their behaviour is destroyed or its object is
// deactivated; member functions are safe to use; a lambda must be passed as a factory
// (StartCoroutine([this]() -> Coroutine {...})) so that its captures outlive the sequence.
#include <version>
// Emscripten's libc++ 13 has coroutines only under std::experimental (and clang looks there).
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <experimental/coroutine>
#if defined(__clang__) && __clang_major__ >= 14
// Clang warns at every coroutine that it found the traits there; this library has no others.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#else
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#endif
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, FixedUpdate, Until, While };

struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
};

class Coroutine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;        // scaled or real time at which a timed wait ends
        int64_t frame = 0;         // frame in which the wait began
        std::function<bool()> pred;
        Handle child;              // inner coroutine being awaited
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        coro::suspend_always await_transform(WaitForSeconds w);
        coro::suspend_always await_transform(WaitForSecondsRealtime w);
        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(WaitForEndOfFrame);
        coro::suspend_always await_transform(WaitForFixedUpdate);
        coro::suspend_always await_transform(WaitUntil w);
        coro::suspend_always await_transform(WaitWhile w);
        coro::suspend_always await_transform(Coroutine inner);
    };

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Coroutine() { reset(); }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle release() { return std::exchange(h_, {}); }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_;
};

// Identifies a running coroutine for StopCoroutine; 0 means "not started".
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

}  // namespace engine
