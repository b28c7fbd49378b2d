/*
 * Runs a one-way break in two steps. Break stores the request, opens the path and schedules
 * DoBreak, which swaps the model for its pieces, launches them and reports back to the
 * Styracosaurus. The flags _breaking and broken keep either step from running twice.
 */
#include "dino_race/Breakable.h"

#include "dino_race/DinoLayers.h"
#include "dino_race/SoundManager.h"
#include "dino_race/Styracosaurus_DinoController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

void Breakable::Awake() {
    if (singleModel) singleModel->SetActive(true);
    if (piecesContainer) piecesContainer->SetActive(false);
    _breaking = false;
    broken = false;
    gameObject()->layer = dino_layers::kObstacle;
}

void Breakable::Break(float explosionPower, float forwardForce, float delay,
                      Styracosaurus_DinoController* breakingStyro, bool isPlayer) {
    if (_breaking || broken) return;
    _explosionPower = explosionPower;
    _forwardForce = forwardForce;
    _breakingStyro = breakingStyro;
    _breakingByPlayer = isPlayer;
    _breaking = true;
    // Colliders go before the delay, so they no longer block anything while the model still looks
    // whole.
    for (engine::Collider* c : collidersToDisable)
        if (c) c->SetEnabled(false);
    Invoke("DoBreak", delay, [this] { DoBreak(); });
}

void Breakable::DoBreak() {
    if (broken) return;
    broken = true;
    if (breakingParticles) breakingParticles->Play();
    SoundManager::PlaySound(timber ? SoundType::TimberBreak : SoundType::RockBreak);
    if (singleModel) singleModel->SetActive(false);
    if (piecesContainer) {
        piecesContainer->SetActive(true);
        engine::Transform* t = piecesContainer->transform();
        for (int i = t->childCount() - 1; i >= 0; --i) {
            engine::GameObject* piece = t->GetChild(i)->gameObject();
            auto* rb = piece->AddComponent<engine::Rigidbody>();
            // Pieces are put on layer 0, not on the obstacle layer that Awake gives the whole
            // object.
            piece->layer = 0;
            rb->SetMass(blocksMassAfterBreak);
            rb->SetAngularDrag(0.f);
            engine::Vector3 dir = engine::Random::insideUnitSphere();
            // A random vector close to zero has no usable direction, so up replaces it.
            dir = dir.sqrMagnitude() > 1e-6f ? dir.normalized() : engine::Vector3::up();
            // Velocity is set directly, so mass does not change the launch speed. With dir up,
            // forward force 2 and power 5, a piece starts at 5 up and 10 forward.
            rb->SetVelocity((dir + engine::Vector3::forward() * _forwardForce) * _explosionPower);
        }
    }
    // The pointer was stored when the break was requested, so the breaker must still exist once
    // the delay is over.
    if (_breakingStyro) _breakingStyro->BreakCompleted();
    Destroy(gameObject(), 5.f);
}
