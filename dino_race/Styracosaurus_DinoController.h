#pragma once
// The Styracosaurus form: rams Rock and Timber obstacles ahead, which shatter after
// stoppingDelayToBreak seconds. While a break is under way its animation does not change.
#include "dino_race/DinoController.h"

class Breakable;

class Styracosaurus_DinoController : public DinoController {
public:
    Styracosaurus_DinoController() { dinoType = DinoType::Styracosaurus; }

    float stoppingDelayToBreak = 0.75f;  // seconds
    float breakingPower = 10.f;
    float forwardBreakingPush = 2.5f;

    void CustomFixedUpdate() override;
    void InitiateBreak();
    void BreakCompleted();
    bool breakInitiated() const { return _breakInitiated; }

private:
    bool _breakInitiated = false;
    engine::Ref<Breakable> _breaking;  // the obstacle this form asked to break
};
