#pragma once
// One form of a racer (a child object of the racer; the racer lists its forms in
// `controllerArr`). It holds its row of the vehicle table, drives its animator through named
// parameters, shows its extra parts only while active, and may add its own motion each fixed
// step on top of the racer's (OverRiddenUpdate, called by the racer after its own step).
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "vehicle_race/VehicleData.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
}  // namespace engine

class VehicleMainController;

class VehicleController : public engine::MonoBehaviour {
public:
    VehicleData data;  // data.vehicleType is the form's identity; the rest reloads on Activate
    engine::Animator* animator = nullptr;
    engine::AudioSource* audio = nullptr;        // looping engine sound (the racer switches it)
    engine::GameObject* meshRenderer = nullptr;  // the form's model; shown while the form shows
    VehicleMainController* mainController = nullptr;
    float length = 0.f;  // stats.height along Z, else the capsule's diameter
    behaviour currPlateFormBehaviour = behaviour::None;
    std::vector<engine::GameObject*> skinEssentials;  // shown only while the form is active
    // Builds the model and the extra parts the first time the form is activated (a racer owns
    // every form, but most races use only a few of them).
    std::function<void(VehicleController&)> buildLook;

    VehicleType type() const { return data.vehicleType; }

    void RaceStart();
    // Switch phase 2: reload the row (so upgrades bought since take effect), show the rider
    // if the form carries one, set the driving flag, show the model, start the transition in.
    void Activate();
    // Switch phase 1: hide the extra parts and start the transition out.
    void Disable();
    // Each fixed step while active, after the racer's own step. Subclasses add their motion
    // and then call the base.
    virtual void OverRiddenUpdate();
    void SetAnimation(Animation kind);
    void TransitionIn();
    void TransitionOut();

    // Animator boolean that tells this form is driving, or nullptr for forms without one.
    static const char* DrivingFlag(VehicleType type);

protected:
    // The racer's platform resistance and current row, for the form-specific steps.
    bool HasPlatform() const;
};
