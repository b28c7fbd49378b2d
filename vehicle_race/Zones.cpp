// The trigger zones of the course. The player's racer is the object tagged "Player"; a zone
// reaches a racer through the body its collider belongs to.
#include "boot/CameraController.h"
#include "boot/GameServices.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle_race/DisableButtons.h"
#include "vehicle_race/FinishLine.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/VehicleBackForce.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/VehicleUpForce.h"

using engine::Vector3;

namespace {

// A form's collider may sit on a child object, so the body leads to the racer itself; a collider
// without a body stands for its own object.
engine::GameObject* BodyObject(engine::Collider* c) {
    if (!c) return nullptr;
    if (engine::Rigidbody* rb = c->attachedRigidbody()) return rb->gameObject();
    return c->gameObject();
}

// Null for computer racers and loose objects, so zones built on this act on the player alone.
VehicleMainController* PlayerOf(engine::Collider* c) {
    engine::GameObject* go = BodyObject(c);
    if (!go || !go->CompareTag("Player")) return nullptr;
    return go->GetComponent<VehicleMainController>();
}

// Moves through the body where there is one, so that physics knows of the shift.
void MoveBy(VehicleMainController& racer, const Vector3& d) {
    if (racer.rb)
        racer.rb->MovePosition(racer.rb->position() + d);
    else
        racer.transform()->SetPosition(racer.transform()->position() + d);
}

}  // namespace

void VehicleUpForce::OnTriggerStay(engine::Collider* other) {
    if (VehicleMainController* p = PlayerOf(other)) MoveBy(*p, Vector3(0.f, 2.f, 0.f));
}

void VehicleBackForce::OnTriggerStay(engine::Collider* other) {
    VehicleMainController* p = PlayerOf(other);
    // Only the zone's own form is driven back, by half a unit per physics step: at 50 steps a
    // second that is 25 units a second against its travel.
    if (p && p->currcontroller && p->currcontroller->data.vehicleType == type)
        MoveBy(*p, Vector3(0.f, 0.f, -0.5f));
}

void DisableButtons::OnTriggerEnter(engine::Collider* other) {
    if (PlayerOf(other) && LEVELMANAGER::Instance) LEVELMANAGER::Instance->DisableButtons();
}

void DisableButtons::OnTriggerStay(engine::Collider* other) {
    VehicleMainController* p = PlayerOf(other);
    if (p && p->currcontroller && p->currcontroller->data.vehicleType == VehicleType::Boat) {
        // The body is remembered so that FixedUpdate can go on carrying it after the stay ends or
        // the form changes.
        rb = p->rb;
        move = true;
    }
}

void DisableButtons::FixedUpdate() {
    if (move && rb)
        rb->MovePosition(rb->position() + Vector3(0.f, 0.f, 5.f * engine::Time::fixedDeltaTime()));
}

void FinishLine::OnTriggerEnter(engine::Collider* other) {
    VehicleMainController* p = PlayerOf(other);
    if (!p) return;
    if (particle) {
        const Vector3 pp = p->transform()->position();
        // The effect appears at the player's spot across the line, but at the line's own depth.
        particle->transform()->SetPosition(Vector3(pp.x, pp.y, transform()->position().z));
        particle->SetActive(true);
    }
    CameraController::isFinal = true;
    if (LEVELMANAGER::Instance) LEVELMANAGER::Instance->DisableButtons();
    GameServices::PlayWinSound();
    GameServices::EnableHaptic();
}

void FinishLine::OnTriggerExit(engine::Collider* other) {
    // Resolves the racer without PlayerOf because computer racers must also be stopped and placed.
    // Entering only celebrates; the result is settled on leaving the zone.
    engine::GameObject* go = BodyObject(other);
    VehicleMainController* racer = go ? go->GetComponent<VehicleMainController>() : nullptr;
    if (!racer) return;
    racer->StopVehicle();
    if (GameManager::instance) GameManager::instance->RacerFinished(racer, index);
    if (go->CompareTag("Player")) {
        CameraController::isFinal = true;
        if (LEVELMANAGER::Instance) LEVELMANAGER::Instance->OnWin(index);
    }
    // Raised last, since RacerFinished and OnWin must get the same place. If it starts at 0, the
    // first racer out gets 0 and the next 1.
    index += 1;
}
