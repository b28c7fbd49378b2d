#pragma once
// The town's walker: a capsule with a rigid body moved by position each frame where the
// on-screen joystick points, turning toward its movement, with the animator float "Forward".
// A hover-board boost (idleManager) switches it to the boosted values and shows the skates and
// the wind trail; the end of the boost restores the normal values exactly.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "meta/WalkerValues.h"

namespace engine {
class Animator;
class CapsuleCollider;
class GameObject;
class Joystick;
class Rigidbody;
}  // namespace engine

class Meta_PlayerController : public engine::MonoBehaviour {
public:
    engine::Vector3 movePos{};  // this frame's displacement, world units
    engine::Ref<engine::Joystick> joystick;
    float moveSpeed = -5.f;
    float rotateSpeed = 100.f;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rigidbody> rb;
    float WalkAnim = 0.17f;
    engine::Ref<engine::GameObject> LeftSkeets, RightSkeets;
    engine::Ref<engine::GameObject> Effect;
    float CoinsGivingSpeed = 3.5f;
    engine::Ref<engine::GameObject> WindEffect;
    bool NotFinish = true;

    // Authored tuning (defaults as above).
    WalkerValues normal;
    WalkerBoost boost;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StopAnim(bool Stop);
    // Input stops and the walker walks to `Endpt` over distance x 0.5 seconds.
    void MoveToEndPt(const engine::Vector3& Endpt);
    void ActiveSkeets();
    void DeActiveSkeets();
    void ActiveEffect();
    void DeActiveEffect();

    static constexpr const char* kForward = "Forward";

private:
    void ApplyNormal();
    void ShowBoostLook(bool on);
    engine::CapsuleCollider* Capsule() const;
};
