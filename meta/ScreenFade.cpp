/*
 * Restarts from clear on each enable and advances by unscaled time, so a slowed or paused game
 * clock does not hold the fade.
 */
#include "meta/ScreenFade.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"

void ScreenFade::OnEnable() {
    t_ = 0.f;
    if (image) image->color.a = 0.f;
}

void ScreenFade::Update() {
    if (!image || t_ >= 1.f) return;
    t_ = seconds > 0.f ? std::min(1.f, t_ + engine::Time::unscaledDeltaTime() / seconds) : 1.f;
    image->color.a = alpha * t_;
}
