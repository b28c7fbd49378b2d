/*
 * Compares the text each frame and restarts the swell on a change, even midway through one. Start
 * records the initial text, so that alone triggers no pop.
 */
#include "meta/CashPop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

void CashPop::Start() {
    if (text) last_ = text->text;
    rest_ = transform()->localScale();
}

void CashPop::LateUpdate() {
    if (text && text->text != last_) {
        last_ = text->text;
        t_ = 0.f;
    }
    if (t_ >= 1.f) return;
    const float dt = engine::Time::unscaledDeltaTime();
    // Capping at 1 ends the sine at practically zero, restoring the resting scale.
    t_ = seconds > 0.f ? std::min(1.f, t_ + dt / seconds) : 1.f;
    // Up and back down over the pop: half a sine.
    const float k = 1.f + grow * std::sin(t_ * 3.14159265f);
    transform()->SetLocalScale(rest_ * k);
}
