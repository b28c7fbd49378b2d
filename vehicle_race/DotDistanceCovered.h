#pragma once
// A progress dot of the interface: its local position follows a racer's progress between two
// end positions.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}
class VehicleMainController;

class DotDistanceCovered : public engine::MonoBehaviour {
public:
    engine::Vector3 lerpStartPos{};
    engine::Vector3 lerpEndPos{};
    VehicleMainController* controller = nullptr;
    engine::Transform* rect = nullptr;
    void Update() override;
};
