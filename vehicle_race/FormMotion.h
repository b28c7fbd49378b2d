#pragma once
// Moves the parts of a form's model with the racer's travel, by the parts' names in
// data/form_looks.json: "Wheel*" turn with the distance covered, "Prop*" spin about the
// model's forward axis, "LegL"/"LegR"/"ArmL"/"ArmR" swing from their top ends in a run cycle
// (each arm against its leg), the whole model bobs while they run, "Wake*" stretch behind with
// the speed and vanish at rest. A stickman riding another form (a cycle, a board, a glider)
// takes that form's pose instead of running. Drawing only: it reads the racer's pose and
// moves nothing but the model's own parts.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class VehicleController;

class FormMotion : public engine::MonoBehaviour {
public:
    VehicleController* form = nullptr;  // whose racer's travel drives the motion

    // Collects the named parts of `model` (the form's built model) and their authored poses.
    void Bind(engine::GameObject* model);
    void LateUpdate() override;

    // Degrees a wheel of `radius` turns over `distance` (world units).
    static float WheelTurn(float distance, float radius);

private:
    enum class Kind { Wheel, Prop, Leg, Arm, Wake };
    struct Part {
        engine::Transform* t = nullptr;
        Kind kind = Kind::Wheel;
        float side = 1.f;  // left -1, right +1
        engine::Vector3 position, scale;
        engine::Quaternion rotation;
        float radius = 0.5f;
    };
    void Pose(Part& p, float swing);

    std::vector<Part> parts_;
    engine::Transform* model_ = nullptr;
    engine::Vector3 modelPosition_{};
    engine::Vector3 last_{};
    bool started_ = false;
    float distance_ = 0.f, phase_ = 0.f, speed_ = 0.f, time_ = 0.f;
};
