#pragma once
// The Tupuxuara form: rises over whatever is ahead (an upward force that builds up smoothly,
// with gravity cancelled) and glides when airborne.
#include "dino_race/DinoController.h"

class Tupuxuara_DinoController : public DinoController {
public:
    Tupuxuara_DinoController() { dinoType = DinoType::Tupuxuara; }

    float upwardForce = 0.f;             // impulse per second while something is ahead
    float upwardForceSmoothness = 0.5f;  // 0.01 .. 0.99; the larger, the slower it builds
    float _currentUpForce = 0.f;
    float targetSpeed = 0.f;  // the last target of the upward force

    void CustomFixedUpdate() override;
};
