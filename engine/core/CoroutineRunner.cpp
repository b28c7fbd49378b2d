/*
 * Runs sequences by resuming their C++ coroutine frames, with each top-level one held in an entry
 * under a numeric id. Start() runs the first stretch through Advance(). Later stretches come from
 * Tick(), where TickHandle() walks down to the innermost sequence, Ready() tests its wait and
 * Advance() carries on. Stopping only sets an entry's dead flag, so a coroutine may stop itself or
 * others while running; its frame is freed at the end of an outermost Tick(), by Start() outside a
 * tick, or by Clear().
 */
#include "engine/core/CoroutineRunner.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

CoroutineRunner::~CoroutineRunner() { Clear(); }

// Goes from the outermost sequence inwards. The child handle is copied before destroy(), because
// the promise that holds it lies inside the frame being freed.
void CoroutineRunner::DestroyChain(Coroutine::Handle h) {
    while (h) {
        Coroutine::Handle child = h.promise().child;
        h.destroy();
        h = child;
    }
}

CoroutineHandle CoroutineRunner::Start(Behaviour* owner, Coroutine co,
                                       std::shared_ptr<void> keepAlive) {
    if (!co.valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->root = co.release();
    entry->keepAlive = std::move(keepAlive);
    Entry* e = entry.get();
    entries_.push_back(std::move(entry));
    // Kept by value, since the id still finds the right entry after nested Start() calls have
    // added or erased others.
    uint64_t id = e->id;
    // Runs at once up to the first wait, as the sequence's first step belongs to the caller's frame.
    bool finished = Advance(e->root);
    // The vector may have grown while the coroutine ran; find the entry again.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [id](const auto& x) { return x->id == id; });
    if (it != entries_.end() && (finished || (*it)->dead)) {
        (*it)->dead = true;
        // During a tick the entry has to stay: Tick() walks entries_ by index and sweeps dead
        // entries itself.
        if (!ticking_) {
            // The frame goes before its entry, whose keepAlive may own closures that the frame
            // still uses.
            DestroyChain((*it)->root);
            entries_.erase(it);
        }
        return finished ? CoroutineHandle{} : CoroutineHandle{id};
    }
    return {id};
}

// Inner sequences are handled by recursion. If a resume leaves a child in the promise, the child
// is advanced at once, and when it finishes without waiting the loop resumes the outer one.
bool CoroutineRunner::Advance(Coroutine::Handle h) {
    for (;;) {
        h.resume();
        auto& p = h.promise();
        if (h.done()) {
            // The stored exception is rethrown only to read its type and text; it is logged here
            // and does not reach the frame loop.
            if (p.error) {
                try {
                    std::rethrow_exception(p.error);
                } catch (const std::exception& ex) {
                    Debug::LogException(ex);
                } catch (...) {
                    Debug::LogError("Exception: unknown error in a coroutine");
                }
                p.error = nullptr;
            }
            return true;
        }
        if (p.child) {
            if (Advance(p.child)) {
                bool failed = static_cast<bool>(p.child.promise().error);
                p.child.destroy();
                p.child = {};
                if (failed) return true;
                continue;  // the inner sequence ended: the outer one goes on in the same frame
            }
        }
        return false;
    }
}

// The test frame > p.frame holds a wait over to a later frame: with p.frame at 10, a tick in frame
// 10 fails and one in frame 11 may pass.
bool CoroutineRunner::Ready(Coroutine::promise_type& p, Phase phase) const {
    const int64_t frame = Time::frameCount();
    switch (p.wait) {
        case WaitKind::None: return phase == Phase::Update;
        case WaitKind::NextFrame: return phase == Phase::Update && frame > p.frame;
        case WaitKind::Seconds:
            return phase == Phase::Update && frame > p.frame && Time::timeAsDouble() >= p.until;
        case WaitKind::Realtime:
            return phase == Phase::Update && frame > p.frame &&
                   Time::realtimeSinceStartup() >= p.until;
        // Here p.until is compared with a serial number, not a time. The engine raises the serial
        // just before this tick, so a value of 7 is passed by the tick with serial 8.
        case WaitKind::EndOfFrame:
            return phase == Phase::EndOfFrame &&
                   static_cast<double>(Engine::Require().endOfFrameSerial()) > p.until;
        case WaitKind::FixedUpdate:
            return phase == Phase::FixedUpdate &&
                   static_cast<double>(Engine::Require().fixedStepSerial()) > p.until;
        case WaitKind::Until: return phase == Phase::Update && frame > p.frame && p.pred && p.pred();
        // An empty predicate ends this wait on the next frame, whereas under Until it never
        // becomes ready.
        case WaitKind::While:
            return phase == Phase::Update && frame > p.frame && !(p.pred && p.pred());
    }
    return false;
}

bool CoroutineRunner::TickHandle(Coroutine::Handle h, Phase phase) {
    auto& p = h.promise();
    if (p.child) {
        if (!TickHandle(p.child, phase)) return false;
        bool failed = static_cast<bool>(p.child.promise().error);
        p.child.destroy();
        p.child = {};
        if (failed) return true;
        return Advance(h);
    }
    if (!Ready(p, phase)) return false;
    return Advance(h);
}

void CoroutineRunner::Tick(Phase phase) {
    bool outer = !ticking_;
    ticking_ = true;
    // Coroutines started during this tick are appended past count, so they are not resumed a
    // second time in it.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (e->dead) continue;
        if (TickHandle(e->root, phase)) e->dead = true;
    }
    // A nested Tick() leaves the sweep to the outermost one, which may still be using entries that
    // died meanwhile.
    if (outer) {
        ticking_ = false;
        for (auto& e : entries_)
            if (e->dead) DestroyChain(e->root);
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const auto& e) { return e->dead; }),
                       entries_.end());
    }
}

void CoroutineRunner::Stop(CoroutineHandle h) {
    for (auto& e : entries_)
        if (e->id == h.id) e->dead = true;
}

void CoroutineRunner::StopAll(const Behaviour* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->dead = true;
}

bool CoroutineRunner::IsRunning(CoroutineHandle h) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->id == h.id && !e->dead; });
}

size_t CoroutineRunner::CountFor(const Behaviour* owner) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return e->owner == owner && !e->dead; });
}

// Ignores the dead flags and frees at once, so no coroutine may be executing: a frame can be
// destroyed only while suspended.
void CoroutineRunner::Clear() {
    for (auto& e : entries_) DestroyChain(e->root);
    entries_.clear();
}

}  // namespace engine
