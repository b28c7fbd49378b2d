/*
 * Owns the tween states and advances them once per frame. Create appends a state, AfterUpdate
 * takes it through delay, start, value updates and loop ends to completion, and finished states
 * are then removed. Callbacks can kill the tween or destroy its target, so liveness is tested
 * again after each one before going on. Killing only marks a state; removal from the list is left
 * to AfterUpdate.
 */
#include "engine/anim/TweenSystem.h"

#include <algorithm>
#include <exception>

#include "engine/anim/TweenState.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// A throwing callback must not take the frame (or the other tweens) down with it.
template <class F>
void Call(const F& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

// A setter that throws is logged and the tween carries on, with its update callback still run.
void Apply(detail::TweenState& s, float progress) {
    if (!s.apply) return;
    try {
        s.apply(progress);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

bool Alive(const detail::TweenState& s) {
    return !s.finished() && s.targetAlive();
}

void Begin(detail::TweenState& s) {
    s.started = true;
    Call(s.start);
}

void Finish(detail::TweenState& s) {
    // Set before the callback, so the handle already reports completion inside it and a Kill from
    // there does nothing.
    s.complete = true;
    Call(s.onComplete);
}

// Seconds within the current loop are compared with this slack, so that a tween of 2 s stepped
// by 1/60 s ends on frame 120 and not a float rounding later.
constexpr double kSlack = 1e-5;

// Uses up the delay first and passes the rest on: with a delay of 1 s, 0.99 s waited and a step of
// 0.03 s, 0.02 s go into the first loop.
void Advance(detail::TweenState& s, double dt) {
    if (s.waited < s.delay) {
        s.waited += dt;
        if (s.waited < s.delay - kSlack) return;
        dt = std::max(0.0, s.waited - s.delay);
        s.waited = s.delay;
    }
    if (!s.started) {
        Begin(s);
        if (!Alive(s)) return;
    }
    s.elapsed += dt;
    // One long step can end several loops: with a duration of 0.5 s and a step of 1.2 s, two loops
    // end and the third, if there is one, is applied at t = 0.4.
    for (;;) {
        const double d = s.duration;
        if (d > 0 && s.elapsed < d - kSlack) {
            Apply(s, s.Progress(static_cast<float>(s.elapsed / d), s.completedLoops));
            if (!Alive(s)) return;
            Call(s.onUpdate);
            return;
        }
        // The exact end is applied before any loop callback, so a long step cannot skip it. On odd
        // Yoyo loops Progress turns this into t = 0.
        Apply(s, s.Progress(1.f, s.completedLoops));
        if (!Alive(s)) return;
        Call(s.onUpdate);
        if (!Alive(s)) return;
        // Raised before the step callback, which therefore sees the loop just ended as counted.
        ++s.completedLoops;
        Call(s.onStep);
        if (!Alive(s)) return;
        if (s.loops >= 0 && s.completedLoops >= s.loops) {
            Finish(s);
            return;
        }
        s.elapsed = d > 0 ? std::max(0.0, s.elapsed - d) : 0.0;
        // A zero-length loop runs once per frame, not forever within one.
        if (d <= 0 || s.elapsed < kSlack) return;
    }
}

// A finished tween is left alone, so completion callbacks cannot run twice. Completing skips any
// remaining delay and loops, and the step callback runs once however many loops were skipped.
void KillState(detail::TweenState& s, bool complete) {
    if (s.finished()) return;
    if (!complete || !s.targetAlive()) {
        s.killed = true;
        return;
    }
    // A tween killed during its delay has no start values yet, and apply may read them.
    if (!s.started) Begin(s);
    if (!Alive(s)) return;
    Apply(s, s.FinalProgress());
    if (!Alive(s)) return;
    Call(s.onUpdate);
    if (!Alive(s)) return;
    // With 2 of 5 loops done the count becomes 5; an endless tween keeps its count.
    if (s.loops >= 0) s.completedLoops = std::max(s.completedLoops, s.loops);
    Call(s.onStep);
    if (!Alive(s)) return;
    Finish(s);
}

// A GameObject also matches tweens aimed at its components, but a component does not match tweens
// aimed at its GameObject. Liveness is tested before the casts because they read the target. Null
// matches nothing.
bool Matches(const detail::TweenState& s, const Object* target) {
    if (!target || !s.targetAlive() || !s.target) return false;
    if (s.target == target) return true;
    auto* go = dynamic_cast<const GameObject*>(target);
    auto* c = dynamic_cast<const Component*>(s.target);
    return go && c && c->gameObject() == go;
}

}  // namespace

// Here rather than in Tween.cpp: it shares the completion path with the system.
void Tween::Kill(bool complete) {
    if (s_) KillState(*s_, complete);
}

TweenSystem::TweenSystem() = default;

TweenSystem::~TweenSystem() = default;

Tween TweenSystem::Create(Object* target, float duration, std::function<void()> start,
                          std::function<void(float)> apply) {
    auto s = std::make_shared<detail::TweenState>();
    // A zero or negative duration ends on the first update after the delay.
    s->duration = duration > 0.f ? duration : 0.f;
    // Copied now, so changing the default later leaves this tween as it is.
    s->ease = Tweens::defaultEase;
    s->start = std::move(start);
    s->apply = std::move(apply);
    s->createdFrame = Time::frameCount();
    tweens_.push_back(s);
    Tween t(s);
    // Goes through the handle so that the life cell is stored along with the pointer.
    t.SetTarget(target);
    return t;
}

int TweenSystem::KillAll(bool complete) {
    // Only the tweens alive now: those that completion callbacks start keep running.
    std::vector<std::shared_ptr<detail::TweenState>> now;
    for (const auto& s : tweens_)
        if (!s->finished()) now.push_back(s);
    for (const auto& s : now) KillState(*s, complete);
    // Counts the tweens picked at the start, even if a callback stopped one before its turn.
    return static_cast<int>(now.size());
}

int TweenSystem::Kill(const Object* target, bool complete) {
    std::vector<std::shared_ptr<detail::TweenState>> now;
    for (const auto& s : tweens_)
        if (!s->finished() && Matches(*s, target)) now.push_back(s);
    for (const auto& s : now) KillState(*s, complete);
    return static_cast<int>(now.size());
}

int TweenSystem::ActiveCount() const {
    int n = 0;
    // Paused and delayed tweens count as active.
    for (const auto& s : tweens_)
        if (Alive(*s)) ++n;
    return n;
}

int TweenSystem::ActiveCount(const Object* target) const {
    int n = 0;
    for (const auto& s : tweens_)
        if (Alive(*s) && Matches(*s, target)) ++n;
    return n;
}

void TweenSystem::AfterUpdate() {
    const int64_t frame = Time::frameCount();
    // By index: callbacks may start tweens (appended, and first run next frame).
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // Holds its own reference, since a callback that starts a tween may reallocate the vector.
        std::shared_ptr<detail::TweenState> s = tweens_[i];
        if (s->finished() || s->paused || s->createdFrame == frame) continue;
        if (!s->targetAlive()) {
            s->killed = true;  // target destroyed: stop silently
            continue;
        }
        Advance(*s, s->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    // Removal waits until the loop is over, so indices stay valid. The sweep also catches tweens,
    // paused ones included, whose target has gone; handles still keep the state readable.
    std::erase_if(tweens_, [](const auto& s) {
        if (!s->targetAlive()) s->killed = true;
        return s->finished();
    });
}

}  // namespace engine
