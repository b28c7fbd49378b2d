#pragma once
// Tween factory and control, in the spirit of the engine the game was designed on:
//   Tweens::Move(transform, end, 0.5f);               // world position
//   Tweens::LocalMoveY(child, 0.f, 1.2f).SetDelay(0.8f);
//   Tweens::LocalJump(rect, jump, -1.f, 1, 0.8f);       // jump power -1: the arc bends down
//   Tweens::To(image, [=] { return image->fillAmount; },
//              [=](float v) { image->fillAmount = v; }, 0.f, 7.f).OnComplete(end);
//   Tweens::Int(text, 1000, 1500, 2.f, [=](int v) { text->text = std::to_string(v); });
//   Tweens::KillAll();                                  // stops all, completes none
// Durations are seconds of scaled time unless SetUnscaled. Default easing: Tweens::defaultEase
// (OutQuad). A tween whose target is destroyed stops without callbacks; a tween without a
// target (target nullptr) lives until it ends or is killed, across scene changes.
#include <functional>
#include <type_traits>

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;
class Object;
class Transform;
class TweenSystem;

class Tweens {
public:
    // Adds the tween system to an engine once; returns it.
    static TweenSystem& Install(Engine& engine);
    // The current engine's system (installed on first use).
    static TweenSystem& System();

    // ---- transforms (the transform is the target) ---------------------------------------
    static Tween Move(Transform* t, const Vector3& to, float duration);
    static Tween MoveX(Transform* t, float to, float duration);
    static Tween MoveY(Transform* t, float to, float duration);
    static Tween MoveZ(Transform* t, float to, float duration);
    static Tween LocalMove(Transform* t, const Vector3& to, float duration);
    static Tween LocalMoveX(Transform* t, float to, float duration);
    static Tween LocalMoveY(Transform* t, float to, float duration);
    static Tween LocalMoveZ(Transform* t, float to, float duration);
    static Tween Scale(Transform* t, const Vector3& to, float duration);
    static Tween Scale(Transform* t, float to, float duration);
    // Euler degrees; the shortest way from the start rotation.
    static Tween Rotate(Transform* t, const Vector3& toEuler, float duration);
    static Tween LocalRotate(Transform* t, const Vector3& toEuler, float duration);
    // Moves to `to` while hopping `numJumps` times with the given height (negative: downward
    // arcs). Ends exactly at `to`.
    static Tween Jump(Transform* t, const Vector3& to, float jumpPower, int numJumps,
                      float duration);
    static Tween LocalJump(Transform* t, const Vector3& to, float jumpPower, int numJumps,
                           float duration);

    // ---- values --------------------------------------------------------------------------
    // A value read through `get` when the tween starts and written through `set` on every
    // update; T is float, Vector2, Vector3 or Color. `target` (may be null) bounds its life.
    template <class Get, class Set, class T>
    static Tween To(Object* target, Get get, Set set, T to, float duration);
    // From an explicit start value.
    static Tween Float(Object* target, float from, float to, float duration,
                       std::function<void(float)> set);
    // Integer steps (rounded), `step` on every update with the current value.
    static Tween Int(Object* target, int from, int to, float duration,
                     std::function<void(int)> step);
    // Nothing but time: runs its callbacks (a delayed call that KillAll also stops).
    static Tween Delay(Object* target, float duration);

    // ---- control -------------------------------------------------------------------------
    // Every running tween; with complete = false none completes (no OnComplete, values stay).
    static int KillAll(bool complete = false);
    // Tweens of a target, or of any component of it when it is a GameObject.
    static int Kill(const Object* target, bool complete = false);
    static int ActiveCount();
    static bool IsTweening(const Object* target);

    static Ease defaultEase;

private:
    template <class T>
    static T Interpolate(const T& a, const T& b, float f);
};

template <class T>
T Tweens::Interpolate(const T& a, const T& b, float f) {
    if (f == 1.f) return b;
    if constexpr (std::is_same_v<T, float>) {
        return a + (b - a) * f;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return Vector3::LerpUnclamped(a, b, f);
    } else {
        static_assert(std::is_same_v<T, Color>,
                      "Tweens::To supports float, Vector2, Vector3, Color");
        return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                a.a + (b.a - a.a) * f};
    }
}

}  // namespace engine

#include "engine/anim/TweenSystem.h"

namespace engine {
template <class Get, class Set, class T>
Tween Tweens::To(Object* target, Get get, Set set, T to, float duration) {
    auto from = std::make_shared<T>();
    return System().Create(
        target, duration, [from, get]() mutable { *from = static_cast<T>(get()); },
        [from, set, to](float f) mutable { set(Interpolate<T>(*from, to, f)); });
}
}  // namespace engine
