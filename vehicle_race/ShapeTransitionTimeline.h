#pragma once
// The timeline of the transition effect (the racer's `ball`): each time the effect is shown it
// hides the form being left at `hideAt` seconds and completes the switch at `switchAt`, once
// per showing. If the effect is still shown afterwards (the racer had no such form) a new
// target starts the timeline again.
#include "engine/core/Behaviour.h"

class ShapeAnimationOutTrigger;

class ShapeTransitionTimeline : public engine::MonoBehaviour {
public:
    ShapeAnimationOutTrigger* trigger = nullptr;
    float hideAt = 0.1f;
    float switchAt = 0.2f;

    void OnEnable() override;
    void Update() override;

private:
    int firedFor_ = -1;  // the target the switch was completed for
    float elapsed_ = 0.f;
    bool hidden_ = false;
    bool switched_ = false;
};
