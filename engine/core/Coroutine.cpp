/*
 * Records on the promise what a coroutine waits for at each co_await: the kind, the current frame
 * and, where needed, a deadline, serial, predicate or child. Every overload suspends
 * unconditionally, so a wait of zero seconds also gives up control; whatever resumes the coroutine
 * has this record to go by.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
void Begin(Coroutine::promise_type& p, WaitKind kind) {
    p.wait = kind;
    p.frame = Time::frameCount();
    // Drops the previous wait's predicate along with its captures.
    p.pred = nullptr;
}
}  // namespace

coro::suspend_always Coroutine::promise_type::await_transform(WaitForSeconds w) {
    Begin(*this, WaitKind::Seconds);
    // At 10.0 s of scaled time, a 1.5 s wait ends at 11.5.
    until = Time::timeAsDouble() + w.seconds;
    return {};
}
coro::suspend_always Coroutine::promise_type::await_transform(WaitForSecondsRealtime w) {
    Begin(*this, WaitKind::Realtime);
    until = Time::realtimeSinceStartup() + w.seconds;
    return {};
}
coro::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
    Begin(*this, WaitKind::NextFrame);
    return {};
}
coro::suspend_always Coroutine::promise_type::await_transform(WaitForEndOfFrame) {
    Begin(*this, WaitKind::EndOfFrame);
    // Here `until` holds the current serial, not a time.
    until = static_cast<double>(Engine::Require().endOfFrameSerial());
    return {};
}
coro::suspend_always Coroutine::promise_type::await_transform(WaitForFixedUpdate) {
    Begin(*this, WaitKind::FixedUpdate);
    until = static_cast<double>(Engine::Require().fixedStepSerial());
    return {};
}
coro::suspend_always Coroutine::promise_type::await_transform(WaitUntil w) {
    Begin(*this, WaitKind::Until);
    pred = std::move(w.pred);
    return {};
}
coro::suspend_always Coroutine::promise_type::await_transform(WaitWhile w) {
    Begin(*this, WaitKind::While);
    pred = std::move(w.pred);
    return {};
}
coro::suspend_always Coroutine::promise_type::await_transform(Coroutine inner) {
    Begin(*this, WaitKind::None);
    // The promise takes the raw handle, so `inner` no longer destroys the frame when it goes out
    // of scope.
    child = inner.release();
    return {};
}

}  // namespace engine
