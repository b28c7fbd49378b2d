#pragma once
// Internal state of one tween, shared by its handles and the system.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"

namespace engine {
class Object;
}

namespace engine::detail {

struct TweenState {
    Object* target = nullptr;
    std::shared_ptr<Object*> targetCell;  // null cell: no target
    float duration = 0.f;
    float delay = 0.f;
    Ease ease = Ease::OutQuad;
    EaseCurve curve;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;

    std::function<void()> start;
    std::function<void(float)> apply;
    std::function<void()> onUpdate, onStep, onComplete;

    double waited = 0;   // delay seconds passed
    double elapsed = 0;  // seconds into the current loop
    int completedLoops = 0;
    int64_t createdFrame = 0;
    bool started = false;
    bool paused = false;
    bool killed = false;
    bool complete = false;

    bool finished() const { return killed || complete; }
    bool targetAlive() const { return !targetCell || *targetCell != nullptr; }
    float Progress(float t, int loop) const {
        if (loopType == LoopType::Yoyo && loop % 2 == 1) t = 1.f - t;
        if (curve) return curve(t);
        return EaseValue(ease, t);
    }
    // Progress at the very end of the last loop.
    float FinalProgress() const {
        const int last = loops < 0 ? 0 : (loops > 1 ? loops - 1 : 0);
        return Progress(1.f, last);
    }
};

}  // namespace engine::detail
