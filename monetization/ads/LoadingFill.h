#pragma once
// The fill step the two loading screens share: the bar's fill grows with frame time, four times
// faster before `slowDownAt` than after, and 15 times faster again while asked to fill fast
// below 0.925; the bar slides from its starting x to 0.
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Monetization::AdsManagement::detail {

inline float NextFill(float lastFill, float dt, float duration, float slowDownAt, bool fast) {
    float step = dt / duration * (lastFill > slowDownAt ? 0.5f : 2.f);
    if (fast && lastFill < 0.925f) step *= 15.f;
    return lastFill + step;
}

inline void PlaceBar(engine::RectTransform* bar, float startX, float fill) {
    if (!bar) return;
    bar->SetAnchoredPosition({startX + (0.f - startX) * engine::Mathf::Clamp01(fill), 0.f});
}

}  // namespace Monetization::AdsManagement::detail
