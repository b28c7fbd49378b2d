#pragma once
// A competitor of the vehicle race: the player or a computer racer. It owns every form it can
// take (one active), moves along world +Z at the active form's speed for the platform it is on
// or facing, finds that platform with a forward and a downward ray every fixed step, and
// switches form in two phases (OnChangeNewController, then EnableNewController from the
// transition effect's hook). Whoever drives it (buttons, a computer brain, the autoplay bot,
// tests) goes through the same two calls; the racer does not know who called.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "vehicle_race/behaviourStat.h"

namespace engine {
class CapsuleCollider;
class GameObject;
class Rigidbody;
}  // namespace engine

class VehicleController;
class ShapeAnimationOutTrigger;
class TutorialHandler;
class PlateformBehaviour;
class CarPusher;

class VehicleMainController : public engine::MonoBehaviour {
public:
    std::vector<VehicleController*> controllerArr;  // [0] is the stickman (also the rider)
    ShapeAnimationOutTrigger* animationOutTrigger = nullptr;
    TutorialHandler* tutorialHandler = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::GameObject* winds = nullptr;  // player only
    VehicleController* currcontroller = nullptr;
    PlateformBehaviour* currplatform = nullptr;
    engine::GameObject* ball = nullptr;  // the transition effect, shown during a switch
    float oppositeForce = 1.f;
    float distanceConvered = 0.f;  // race progress, 0..1
    behaviourStat stat;
    engine::Vector3 endPos{};
    engine::CapsuleCollider* collider = nullptr;
    float raycastForward = 0.f;
    float raycastbottom = 0.f;
    float speedChangeFactor = 1.f;  // speed blend rate per second
    float moveSpeed = 0.f;
    uint32_t travelLayers = 0;
    engine::RaycastHit hitDown;
    engine::RaycastHit hitForwrd;
    engine::Vector3 startPosition{};
    bool stopMotion = false;
    bool gameStarted = false;
    bool ignoreForward = false;
    bool Ai = false;
    bool forward = false;
    bool changeSpeed = false;
    bool changeRotation = false;
    bool raceStartOnce = false;
    float newSpeed = 0.f;
    float t = 0.f;
    float r = 0.f;
    float angle = 0.f;
    float newOppositeForce = 1.f;
    VehicleType newVehicleType = VehicleType::Stickman;  // authored: the starting form
    bool eventOnce = false;
    bool tutorialOnce = false;

    // Switch phase 1. Nothing happens when `type` is the active form's type.
    void OnChangeNewController(VehicleType type);
    // Switch phase 2: activates the form `newVehicleType` (nothing if the racer has none).
    void EnableNewController();
    void GameStartStop(bool start);
    void StopVehicle();
    void CheckUpdatedPlateform();
    void CheckVehicle();
    void CarPusherInvoked(CarPusher* pusher);
    void EnaBleStickman();
    void HideStickMan();

    // The form of that type, or null.
    VehicleController* FindForm(VehicleType type) const;

    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

    // "HalfDistanceCovered " + level number: sent once per race, for the player only.
    static constexpr const char* kHalfDistanceEvent = "HalfDistanceCovered ";

private:
    void RacerStep();
    void ForwardRay();
    void DownRay();
    void SetPlatform(PlateformBehaviour* platform);
    void BoatAtPusher();
    bool IsPlayerInTutorial() const;
    void SetEngineSound(bool on);

    bool enabledOnce_ = false;
};
