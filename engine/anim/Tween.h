#pragma once
// Handle of one running tween (made by Tweens). Options are set right after creation, before
// the tween's first update:
//   Tweens::LocalMoveY(t, 0.f, 0.8f).SetDelay(1.f).SetEase(Ease::OutBounce).OnComplete(fn);
// A tween starts ticking in the frame after the one that made it, so a 2 s tween made at time T
// completes in the frame where time reaches T + 2. Start values are taken when the delay ends.
// Copies of a handle refer to the same tween; an empty handle ignores every call.
#include <functional>
#include <memory>

#include "engine/anim/Ease.h"

namespace engine {

class Object;
class TweenSystem;

enum class LoopType {
    Restart,  // every loop runs start -> end
    Yoyo,     // odd loops run back end -> start
};

namespace detail {
struct TweenState;
}

class Tween {
public:
    Tween() = default;

    // Seconds to wait before starting (scaled or unscaled like the tween itself).
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseCurve curve);
    // Number of runs; -1 repeats forever (never completes). 0 and 1 both mean once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Run on unscaled time: unaffected by Time::timeScale (runs while it is 0).
    Tween& SetUnscaled(bool unscaled = true);
    // Object whose destruction stops the tween silently (no callbacks). Tweens of transforms
    // and bound values already have one.
    Tween& SetTarget(Object* target);

    // After every update of the value (also the last).
    Tween& OnUpdate(std::function<void()> fn);
    // After each loop (also the last).
    Tween& OnStepComplete(std::function<void()> fn);
    // Once, after the last loop; never for a killed tween unless killed with complete = true.
    Tween& OnComplete(std::function<void()> fn);

    // Stops the tween where it is; with complete = true it jumps to its end value first and
    // runs its completion callbacks.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    // Neither completed nor killed (a paused tween is active).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    float duration() const;
    int completedLoops() const;
    Object* target() const;
    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& o) const { return s_ == o.s_; }

private:
    friend class TweenSystem;
    explicit Tween(std::shared_ptr<detail::TweenState> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::TweenState> s_;
};

}  // namespace engine
