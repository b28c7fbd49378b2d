#pragma once
// The brain of a computer racer (on the racer's object). It knows only the forms the level
// offers; it reacts to a new platform after a random human-like delay by picking the first
// offered form that suits it, and at once to a ball ahead, the shore ahead while it is a boat,
// and a glide drop below. After each switch it waits for a cool-down.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/RaycastHit.h"
#include "vehicle_race/RaceEnums.h"

class VehicleMainController;
class VehicleController;
class PlateformBehaviour;

class AIManager : public engine::MonoBehaviour {
public:
    VehicleMainController* controller = nullptr;
    std::vector<VehicleController*> vehicles;  // offered forms, in the level's order
    PlateformBehaviour* currplatform = nullptr;
    uint32_t travelLayers = 0;
    std::vector<std::string> names;
    std::string nameText;  // the name shown above the racer
    engine::RaycastHit hitforward;
    engine::RaycastHit hitDown;
    float cooldownTimer = 0.f;
    float minDelay = 0.4f;
    float maxDelay = 1.f;
    float changeDelayTimer = 0.f;
    float coolDownTime = 0.f;
    float changeDelayTime = 0.f;
    bool calculateChangeDelay = false;
    bool calculateChangeCoolDown = false;

    // Appends every form of the racer of that type (called once per offered form).
    void SetVehicle(VehicleType type);
    void ChangeBehaviour();

    void Awake() override;
    void Update() override;

private:
    void StartCoolDown(float seconds, bool fromZero);
    void Switch(VehicleType type);
};
