#pragma once
// Easing of tweens: maps normalised time t in [0, 1] to a progress factor, 0 at t = 0 and 1 at
// t = 1 (back and elastic curves overshoot in between). Built on tweeny's easing functions.
#include <functional>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Exactly 0 at t <= 0 and exactly 1 at t >= 1.
float EaseValue(Ease ease, float t);
const char* EaseName(Ease ease);

// A custom curve over normalised time (an authored easing curve).
using EaseCurve = std::function<float(float)>;

}  // namespace engine
