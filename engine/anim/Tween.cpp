/*
 * Implements the handle side of a tween: setters write options into the shared state and return
 * the handle for chaining, and queries read it. Nothing advances here; the system picks the
 * options up on its next update.
 */
#include "engine/anim/Tween.h"

#include "engine/anim/TweenState.h"
#include "engine/core/Object.h"

namespace engine {

Tween& Tween::SetDelay(float seconds) {
    if (s_) s_->delay = seconds > 0.f ? seconds : 0.f;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (s_) {
        s_->ease = ease;
        // Progress prefers a curve over the named ease, so an earlier curve has to be cleared for
        // the ease to count.
        s_->curve = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(EaseCurve curve) {
    // An empty curve falls back to the ease set before.
    if (s_) s_->curve = std::move(curve);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (s_) {
        // Normalises the count: -5 becomes -1, 0 becomes 1, 3 stays 3.
        s_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        s_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (s_) s_->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (s_) {
        s_->target = target;
        // The shared cell tells whether the target still exists without touching the target
        // pointer itself.
        s_->targetCell = target ? target->LifeCell() : nullptr;
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (s_) s_->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (s_) s_->onStep = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (s_) s_->onComplete = std::move(fn);
    return *this;
}

void Tween::Pause() {
    if (s_) s_->paused = true;
}

void Tween::Play() {
    if (s_) s_->paused = false;
}

bool Tween::IsActive() const {
    return s_ && !s_->finished() && s_->targetAlive();
}
bool Tween::IsPlaying() const {
    return IsActive() && !s_->paused;
}
bool Tween::IsComplete() const {
    return s_ && s_->complete;
}
float Tween::duration() const {
    return s_ ? s_->duration : 0.f;
}
int Tween::completedLoops() const {
    return s_ ? s_->completedLoops : 0;
}
Object* Tween::target() const {
    // The liveness test keeps a stale pointer from being handed out.
    return s_ && s_->targetAlive() ? s_->target : nullptr;
}

}  // namespace engine
