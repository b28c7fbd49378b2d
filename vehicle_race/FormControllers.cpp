// Form-specific fixed steps. "S" is the row's forward speed over the platform's resistance,
// "C" the row's climbing speed; each compares the row's bits with a single bit exactly.
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle_race/GliderController.h"
#include "vehicle_race/HoverBoardController.h"
#include "vehicle_race/PlaneController.h"
#include "vehicle_race/PlateformBehaviour.h"
#include "vehicle_race/StickmanController.h"
#include "vehicle_race/VehicleMainController.h"

using engine::Vector3;

namespace {

float StepTime() {
    return engine::Time::fixedDeltaTime();
}

// Moves through the rigidbody, starting from the body's own position; a racer without one stays
// where it is.
void MoveBy(VehicleMainController& racer, const Vector3& delta) {
    if (!racer.rb) return;
    racer.rb->MovePosition(racer.rb->position() + delta);
}

// Climbing stairs: diagonally up and forward, without keeping any forward velocity.
void StairStep(VehicleMainController& racer) {
    // Callers must have checked `currplatform`. A forward speed of 6 over a resistance of 2 gives
    // 3 units per second both up and forward, a 45 degree climb.
    const float s = racer.stat.moveForwardSpeed / racer.currplatform->oppositeForce;
    MoveBy(racer, Vector3(0.f, s * StepTime(), s * StepTime()));
    if (racer.rb) racer.rb->SetVelocity(Vector3(0.f, racer.rb->velocity().y, 0.f));
}

}  // namespace

// Adds the stickman's climbing to the shared step. The base update runs last in every case, even
// without a platform.
void StickmanController::OverRiddenUpdate() {
    if (mainController && mainController->currplatform) {
        VehicleMainController& racer = *mainController;
        if (racer.stat.behaviour == behaviour::Stairs) {
            StairStep(racer);
        } else if (racer.stat.behaviour == behaviour::StoneClimbing) {
            // Gravity would pull against the climb, which is made of position steps alone. This
            // function does not turn it back on.
            if (racer.rb) racer.rb->SetUseGravity(false);
            MoveBy(racer, Vector3(0.f, racer.stat.climUpSpeed * StepTime(), 0.f));
            SetAnimation(Animation::ClimbUp);
        }
    }
    VehicleController::OverRiddenUpdate();
}

void HoverBoardController::OverRiddenUpdate() {
    if (mainController && mainController->currplatform) {
        VehicleMainController& racer = *mainController;
        const behaviour b = racer.stat.behaviour;
        if (b == behaviour::Stairs) {
            StairStep(racer);
        } else if (b == behaviour::StoneClimbing || b == behaviour::Fly) {
            if (racer.rb) racer.rb->SetUseGravity(false);
            // Besides rising at the row's climbing speed, the board moves forward at a fixed 3
            // units per second.
            MoveBy(racer, Vector3(0.f, racer.stat.climUpSpeed * StepTime(), 3.f * StepTime()));
            if (b == behaviour::StoneClimbing) SetAnimation(Animation::ClimbUp);
        }
    }
    VehicleController::OverRiddenUpdate();
}

void PlaneController::OverRiddenUpdate() {
    if (mainController && mainController->currplatform) {
        VehicleMainController& racer = *mainController;
        // The plane ignores the platform's resistance: a divisor of 1 leaves its speed unchanged.
        racer.oppositeForce = 1.f;
        PlatformYpos = racer.currplatform->transform()->position().y;
        yPos = racer.transform()->position().y;
        // Height is measured from the platform's origin, not from its surface. With a `height` of
        // 5 over a platform at y 2, the plane climbs while it is below y 7, and the last step may
        // carry it slightly past.
        if (height > yPos - PlatformYpos)
            MoveBy(racer, Vector3(0.f, racer.stat.climUpSpeed * StepTime(), 0.f));
    }
    VehicleController::OverRiddenUpdate();
}

// Unlike the other forms here, the glider needs no platform for its own step, because it finds the
// ground with a ray.
void GliderController::OverRiddenUpdate() {
    if (mainController) {
        VehicleMainController& racer = *mainController;
        const Vector3 origin = racer.transform()->position() - raycastoffset;
        // Triggers are ignored so that zones such as the finish do not count as ground.
        const bool ground =
            engine::Physics::Raycast(origin, Vector3::down(), hitdown, 1.5f, groundLayers,
                                     engine::QueryTriggerInteraction::Ignore);
        // With ground within 1.5 units below the ray's origin the glider is slowed by its own
        // resistance; in the air it flies at full speed.
        racer.oppositeForce = ground ? oppositeforce : 1.f;
        if (racer.rb) {
            // Normal gravity is replaced by a steady downward acceleration of `downforce`, which
            // does not depend on the body's mass.
            racer.rb->SetUseGravity(false);
            racer.rb->AddForce(-Vector3::up() * downforce, engine::ForceMode::Acceleration);
        }
    }
    VehicleController::OverRiddenUpdate();
}
