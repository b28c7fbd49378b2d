#pragma once
// A computer racer's name (its AIManager's nameText) drawn above its head: an element of the
// race interface, anchored at the canvas's bottom-left, that follows where the camera sees the
// racer; its parts (the children of the element: the plate with the name) hide while the racer
// is behind the camera.
#include "engine/core/Behaviour.h"

class VehicleMainController;

class RacerNameLabel : public engine::MonoBehaviour {
public:
    VehicleMainController* racer = nullptr;
    float heightAbove = 3.4f;  // world units above the racer's origin

    void LateUpdate() override;

private:
    bool named_ = false;
};
