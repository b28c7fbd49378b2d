#pragma once
// Takes the race's "TAP TO MORPH!" stripe away once it has done its job: after it has jumped
// into place it fades out at the player's first form tap, or `holdSeconds` after landing when
// no tap comes, so it no longer covers the course ahead. A tap before it lands fades it right
// after landing. The stripe object needs a CanvasGroup (the fade acts on all its parts).
#include "engine/core/Behaviour.h"

namespace engine {
class CanvasGroup;
}

class StripeFade : public engine::MonoBehaviour {
public:
    float landsAfter = 1.4f;  // seconds from Arm to the end of the jump
    float holdSeconds = 3.f;
    float fadeSeconds = 0.45f;
    engine::CanvasGroup* group = nullptr;

    // The race's start control was used: the stripe is on its way in.
    void Arm();
    // The player chose a form.
    void Dismiss();
    bool fading() const { return fading_; }

    void Update() override;

private:
    float armedFor_ = -1.f;  // seconds since Arm; below 0 while not armed
    bool dismissed_ = false;
    bool fading_ = false;
};
