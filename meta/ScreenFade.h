#pragma once
// The visit end's fade: whenever its object is shown, its image darkens from clear to `alpha`
// over `seconds` (its own motion, so stopping every tween cannot freeze it half way).
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

class ScreenFade : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Image> image;
    float alpha = 1.f;
    float seconds = 0.4f;

    void OnEnable() override;
    void Update() override;

private:
    float t_ = 0.f;
};
