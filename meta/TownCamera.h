#pragma once
// The town's camera: it keeps a fixed offset from the walker, easing after it, and looks down
// at it from behind, so the walker stays in the lower middle of a portrait screen.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

class TownCamera : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 offset{0, 14, 12};  // from the target, world units
    engine::Vector3 lookAt{0, 0, -3};   // the point looked at, from the target
    float follow = 6.f;                 // how fast the camera catches up, per second

    // Puts the camera where it wants to be at once (scene start).
    void Snap();

    void Start() override;
    void LateUpdate() override;

private:
    void Place(float t);
};
