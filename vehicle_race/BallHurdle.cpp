/*
 * Breaks a ball when a racer in a suitable form touches it. Collision enter and stay both lead to
 * Touch, so a racer already pressed against the ball breaks it as soon as it changes to the right
 * form. disableHurdle then starts the effects and turns off the collider and the renderers.
 */
#include "vehicle_race/BallHurdle.h"

#include "boot/GameServices.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"

void BallHurdle::Start() {
    if (!collider) collider = GetComponent<engine::Collider>();
    if (!meshrenderer) meshrenderer = gameObject();
}

void BallHurdle::Touch(const engine::Collision& c) {
    // The disabled collider marks a broken ball, so later contacts do not replay the break.
    if (!collider || !collider->enabled()) return;
    // The racer component is looked up on the rigidbody's object, since the collider that was hit
    // may belong to a child.
    engine::GameObject* other = c.rigidbody ? c.rigidbody->gameObject() : c.gameObject;
    if (!other) return;
    auto* racer = other->GetComponent<VehicleMainController>();
    if (!racer || !racer->currcontroller) return;
    const VehicleType t = racer->currcontroller->data.vehicleType;
    if (t == canpass || t == VehicleType::HoverBoard) disableHurdle();
}

void BallHurdle::disableHurdle() {
    broken_ = true;
    if (particle) particle->SetActive(true);
    // An authored source plays its own clip; otherwise the scene's sounds have the break.
    if (audio)
        audio->SetEnabled(true);
    else
        GameServices::PlayBallBreak();
    if (collider) collider->SetEnabled(false);
    if (meshrenderer)
        for (engine::MeshRenderer* m :
             meshrenderer->GetComponentsInChildren<engine::MeshRenderer>())
            m->SetEnabled(false);
}
