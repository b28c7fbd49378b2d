#pragma once
// An interface element that jumps to a destination after a delay (the race's stripe banner,
// each flying coin). The destination is taken when the element is enabled: the local position
// of `obj` (an element in the space the jumping element moves to), or `jumpPos` without one.
// The jump is a local-space tween with a downward arc over kJumpDuration seconds.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class CashEffect : public engine::MonoBehaviour {
public:
    static constexpr float kJumpDuration = 0.8f;
    static constexpr float kJumpPower = -1.f;

    engine::Vector3 jumpPos{};  // fallback destination
    engine::Vector3 jump{};     // destination in use, local coordinates
    engine::Transform* obj = nullptr;
    bool Disable = false;  // hide the element when the jump ends
    // With `obj` set: keep the authored `jump` instead of taking obj's position.
    bool vector3Zeo = false;

    // Starts the jump `delay` seconds from now (scaled time).
    void setDelay(float delay);
    void StartMoving();

    void OnEnable() override;
};
