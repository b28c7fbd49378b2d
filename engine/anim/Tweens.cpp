/*
 * Builds the ready-made tweens as pairs of closures for TweenSystem::Create. A public function
 * checks its transform, picks a getter and setter and calls a helper; the start closure records
 * the current value when the delay ends and the apply closure blends from it to the goal. At a
 * progress of exactly 1 the goal itself is written, so no rounding remains at the end. The system
 * is found, or added, through the required engine on each call.
 */
#include "engine/anim/Tweens.h"

#include <cmath>
#include <memory>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"

namespace engine {

// Read once per tween at creation; SetEase overrides it for a single tween.
Ease Tweens::defaultEase = Ease::OutQuad;

namespace {
// Must restore the same value as the initialiser above.
StaticReset::Entry g_reset{"Tweens", [] { Tweens::defaultEase = Ease::OutQuad; }};

// On false the callers return an empty handle, so options chained onto it are still harmless
// no-ops.
bool Check(Transform* t, const char* what) {
    if (t) return true;
    Debug::LogError(std::string("Tweens::") + what + ": the transform is null");
    return false;
}

// A tween of one Vector3 of a transform, read and written through member functions.
using Getter = Vector3 (Transform::*)() const;
using Setter = void (Transform::*)(const Vector3&);

// Both closures need the same start value, so it lives in a shared_ptr that each one copies. The
// transform is also the tween's target, which stops the closures from being called once it is
// destroyed. The unclamped blend lets back and elastic eases pass the goal.
Tween VectorTween(Transform* t, Getter get, Setter set, const Vector3& to, float duration) {
    auto from = std::make_shared<Vector3>();
    return Tweens::System().Create(
        t, duration, [t, get, from] { *from = (t->*get)(); },
        [t, set, from, to](float f) {
            (t->*set)(f == 1.f ? to : Vector3::LerpUnclamped(*from, to, f));
        });
}

// One axis (0 = x, 1 = y, 2 = z): the other two stay free for other code to move.
Tween AxisTween(Transform* t, Getter get, Setter set, int axis, float to, float duration) {
    auto from = std::make_shared<float>();
    return Tweens::System().Create(
        t, duration, [t, get, from, axis] { *from = (t->*get)()[axis]; },
        [t, get, set, from, to, axis](float f) {
            // The vector is read afresh on each update and only one component replaced, so an x
            // and a y tween can run on the same transform together.
            Vector3 v = (t->*get)();
            // From 2 to 10 at a progress of 0.25 gives 4.
            v[axis] = f == 1.f ? to : *from + (to - *from) * f;
            (t->*set)(v);
        });
}

// The eased progress drives both the travel and the hops, so with a non-linear ease the hops take
// unequal times.
Tween JumpTween(Transform* t, Getter get, Setter set, const Vector3& to, float power, int jumps,
                float duration) {
    auto from = std::make_shared<Vector3>();
    // Zero or negative counts still make one hop.
    jumps = jumps < 1 ? 1 : jumps;
    return Tweens::System().Create(
        t, duration, [t, get, from] { *from = (t->*get)(); },
        [t, set, from, to, power, jumps](float f) {
            if (f == 1.f) {
                (t->*set)(to);
                return;
            }
            Vector3 p = Vector3::LerpUnclamped(*from, to, f);
            // Each hop is a parabola over its share of the progress: up and down again.
            const float phase = f * static_cast<float>(jumps);
            // The fraction within the current hop. With 2 jumps, progress 0.25 gives phase 0.5 and
            // the top of the first hop, and progress 0.5 gives 0, back on the line. Using floor
            // keeps it in [0, 1) even when an ease dips below 0.
            const float u = phase - std::floor(phase);
            // u * (1 - u) peaks at 0.25, so the factor 4 makes power the height of a hop above the
            // straight path.
            p.y += power * 4.f * u * (1.f - u);
            (t->*set)(p);
        });
}

// The Euler goal is turned into one quaternion up front, so the tween blends between two
// orientations and not three separate angles. Reading and writing must use the same space, which
// is why both closures carry the local flag.
Tween RotationTween(Transform* t, bool local, const Vector3& toEuler, float duration) {
    auto from = std::make_shared<Quaternion>();
    const Quaternion to = Quaternion::Euler(toEuler);
    return Tweens::System().Create(
        t, duration, [t, from, local] { *from = local ? t->localRotation() : t->rotation(); },
        [t, from, to, local](float f) {
            const Quaternion q = f == 1.f ? to : Quaternion::SlerpUnclamped(*from, to, f);
            if (local)
                t->SetLocalRotation(q);
            else
                t->SetRotation(q);
        });
}

}  // namespace

// Can be called repeatedly: an engine that already has the system gets that one back.
TweenSystem& Tweens::Install(Engine& engine) {
    if (auto* s = engine.GetSystem<TweenSystem>()) return *s;
    auto owned = std::make_unique<TweenSystem>();
    // Taken before the move, which leaves the unique_ptr empty; the engine owns the system
    // afterwards.
    TweenSystem& s = *owned;
    engine.AddSystem(std::move(owned));
    return s;
}

TweenSystem& Tweens::System() {
    return Install(Engine::Require());
}

Tween Tweens::Move(Transform* t, const Vector3& to, float duration) {
    // Tested before the helper runs, so a null transform creates no tween and does not install the
    // system.
    if (!Check(t, "Move")) return {};
    return VectorTween(t, &Transform::position, &Transform::SetPosition, to, duration);
}
Tween Tweens::MoveX(Transform* t, float to, float duration) {
    if (!Check(t, "MoveX")) return {};
    return AxisTween(t, &Transform::position, &Transform::SetPosition, 0, to, duration);
}
Tween Tweens::MoveY(Transform* t, float to, float duration) {
    if (!Check(t, "MoveY")) return {};
    return AxisTween(t, &Transform::position, &Transform::SetPosition, 1, to, duration);
}
Tween Tweens::MoveZ(Transform* t, float to, float duration) {
    if (!Check(t, "MoveZ")) return {};
    return AxisTween(t, &Transform::position, &Transform::SetPosition, 2, to, duration);
}
Tween Tweens::LocalMove(Transform* t, const Vector3& to, float duration) {
    if (!Check(t, "LocalMove")) return {};
    return VectorTween(t, &Transform::localPosition, &Transform::SetLocalPosition, to, duration);
}
Tween Tweens::LocalMoveX(Transform* t, float to, float duration) {
    if (!Check(t, "LocalMoveX")) return {};
    return AxisTween(t, &Transform::localPosition, &Transform::SetLocalPosition, 0, to, duration);
}
Tween Tweens::LocalMoveY(Transform* t, float to, float duration) {
    if (!Check(t, "LocalMoveY")) return {};
    return AxisTween(t, &Transform::localPosition, &Transform::SetLocalPosition, 1, to, duration);
}
Tween Tweens::LocalMoveZ(Transform* t, float to, float duration) {
    if (!Check(t, "LocalMoveZ")) return {};
    return AxisTween(t, &Transform::localPosition, &Transform::SetLocalPosition, 2, to, duration);
}
Tween Tweens::Scale(Transform* t, const Vector3& to, float duration) {
    if (!Check(t, "Scale")) return {};
    return VectorTween(t, &Transform::localScale, &Transform::SetLocalScale, to, duration);
}
// Uniform scale; the null check is left to the vector overload.
Tween Tweens::Scale(Transform* t, float to, float duration) {
    return Scale(t, Vector3{to, to, to}, duration);
}
Tween Tweens::Rotate(Transform* t, const Vector3& toEuler, float duration) {
    if (!Check(t, "Rotate")) return {};
    return RotationTween(t, false, toEuler, duration);
}
Tween Tweens::LocalRotate(Transform* t, const Vector3& toEuler, float duration) {
    if (!Check(t, "LocalRotate")) return {};
    return RotationTween(t, true, toEuler, duration);
}
Tween Tweens::Jump(Transform* t, const Vector3& to, float jumpPower, int numJumps, float duration) {
    if (!Check(t, "Jump")) return {};
    return JumpTween(t, &Transform::position, &Transform::SetPosition, to, jumpPower, numJumps,
                     duration);
}
Tween Tweens::LocalJump(Transform* t, const Vector3& to, float jumpPower, int numJumps,
                        float duration) {
    if (!Check(t, "LocalJump")) return {};
    return JumpTween(t, &Transform::localPosition, &Transform::SetLocalPosition, to, jumpPower,
                     numJumps, duration);
}

// The start value is fixed at the call, not read after the delay, so no start closure is needed.
// An overshooting ease passes values outside from..to. With an empty setter the tween still runs
// its time and callbacks.
Tween Tweens::Float(Object* target, float from, float to, float duration,
                    std::function<void(float)> set) {
    return System().Create(target, duration, nullptr, [from, to, set = std::move(set)](float f) {
        if (set) set(f == 1.f ? to : from + (to - from) * f);
    });
}

Tween Tweens::Int(Object* target, int from, int to, float duration, std::function<void(int)> step) {
    return System().Create(target, duration, nullptr, [from, to, step = std::move(step)](float f) {
        // Computed in double because the difference may not fit an int: from -2000000000 to
        // 2000000000 it is 4000000000.
        const double v = from + (static_cast<double>(to) - from) * f;
        // Rounds to nearest with halves away from zero, so 0 to 3 at 0.5 gives 2. The function is
        // called on each update, even when the integer has not changed.
        if (step) step(f == 1.f ? to : static_cast<int>(std::lround(v)));
    });
}

// With neither start nor apply, only time passes; the work belongs in OnComplete. A null target
// leaves the delay tied to no object.
Tween Tweens::Delay(Object* target, float duration) {
    return System().Create(target, duration, nullptr, nullptr);
}

int Tweens::KillAll(bool complete) {
    return System().KillAll(complete);
}
int Tweens::Kill(const Object* target, bool complete) {
    // Passing a GameObject also reaches the tweens of its components, transforms included.
    return System().Kill(target, complete);
}
int Tweens::ActiveCount() {
    return System().ActiveCount();
}
bool Tweens::IsTweening(const Object* target) {
    // True as well while a tween is paused or waiting out its delay.
    return System().ActiveCount(target) > 0;
}

}  // namespace engine
