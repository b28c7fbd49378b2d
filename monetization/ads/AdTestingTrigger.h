#pragma once
// Opens the ads test panel (AdTesting) in the running game: five quick taps in the top-left
// corner of the screen toggle it, and the environment flag MORPHWAY_AD_TESTING=1 opens it at
// start. Lives on the ads object, so it is there in every scene.
#include "engine/core/Behaviour.h"

class AdTestingTrigger : public engine::MonoBehaviour {
public:
    static constexpr int kTaps = 5;
    static constexpr float kWindowSeconds = 3.f;     // real time for the five taps
    static constexpr float kCornerFraction = 0.12f;  // of the screen's width and height

    void Start() override;
    void Update() override;

private:
    int _taps = 0;
    double _firstTap = 0;
};
