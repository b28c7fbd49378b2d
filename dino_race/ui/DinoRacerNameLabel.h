#pragma once
// The player's name drawn above its racer: an element of the race panel, anchored at the
// canvas's bottom-left, that follows where the camera sees the racer. The racer's
// playerNameText is the front text; the label copies it to the shadow behind it and hides both
// while the racer is behind the camera.
#include "engine/core/Behaviour.h"

class MainController;

class DinoRacerNameLabel : public engine::MonoBehaviour {
public:
    MainController* racer = nullptr;
    float heightAbove = 2.6f;  // world units above the racer's origin

    void LateUpdate() override;

private:
    bool named_ = false;
};
