/*
 * Replaces the base form's fixed step with flight: an obstacle ahead cancels gravity and builds up
 * lift, and once it is gone and the lift has faded, leftover climb is stopped.
 */
#include "dino_race/Tupuxuara_DinoController.h"

#include <algorithm>

#include "dino_race/MainController.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

using engine::Vector3;

void Tupuxuara_DinoController::CustomFixedUpdate() {
    if (!isActivated || !mainController) return;
    MainController& racer = *mainController;
    racer.UpdateDinoControllerStats();
    const Behaviours b = racer.CurrentDetectedBehaviours();
    if (racer.isGrounded) {
        if (HasBit(b, Behaviours::LandSlide) && racer.playerType == PlayerType::Player)
            Die();
        else
            SetAnimation(DinoAnimType::Fly);
    }
    float u = 0.f;
    engine::Rigidbody* rb = racer.rb;
    if (racer.frontObstacleDist > 0.f) {
        u = upwardForce;
        if (rb) rb->AddForce(Vector3::up() * dinoStats.gravity, engine::ForceMode::Acceleration);
        SetAnimation(DinoAnimType::Fly);
    } else if (rb && rb->velocity().y > 0.f && _currentUpForce < 0.1f) {
        const Vector3 v = rb->velocity();
        rb->SetVelocity({v.x, 0.f, v.z});
        SetAnimation(DinoAnimType::Fly);
    } else if (racer.isGrounded) {
        if (!racer.died) SetAnimation(DinoAnimType::Fly);
    } else if (racer.currentSpeed > 0.1f) {
        SetAnimation(DinoAnimType::Glide);
    } else {
        racer.UpdateDinoControllerStats();
    }
    // Moves by a fixed share per step: at smoothness 0.5 a target of 10 gives 5, 7.5, 8.75; at 1
    // it stays put.
    _currentUpForce += (u - _currentUpForce) * std::clamp(1.f - upwardForceSmoothness, 0.f, 1.f);
    targetSpeed = u;
    if (_currentUpForce > 0.f && rb)
        rb->AddForce(Vector3::up() * (_currentUpForce * engine::Time::deltaTime()),
                     engine::ForceMode::Impulse);
}
