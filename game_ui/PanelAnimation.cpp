/*
 * Turns a panel's parts and settings into delayed tweens. Open and Close both stop the running
 * tweens before starting their own, so either can interrupt the other. SequentialStart supplies
 * the start times to both Open and OpenDuration, which keeps the reported length in step with the
 * animation.
 */
#include "game_ui/PanelAnimation.h"

#include <algorithm>

#include "engine/anim/Tweens.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace {

constexpr float kPeakAt = 0.6f;

void StopTweens(const PanelAnimation::Parts& parts) {
    if (parts.background) engine::Tweens::Kill(parts.background);
    if (parts.content) engine::Tweens::Kill(parts.content);
    for (engine::Transform* t : parts.sequential)
        if (t) engine::Tweens::Kill(t);
    if (parts.latePop) engine::Tweens::Kill(parts.latePop);
}

void PopIn(engine::Transform* t, float delay, float duration, float overshoot) {
    if (!t) return;
    // Set at once because the tween may wait for its delay, and the element would otherwise show
    // at full size until then.
    t->SetLocalScale(engine::Vector3::zero());
    // The tween runs from 0 to 1, so the value Pop returns is the scale itself and may pass 1 on
    // the way.
    engine::Tweens::Scale(t, 1.f, duration).SetDelay(delay).SetEase([overshoot](float x) {
        return PanelAnimation::Pop(x, overshoot);
    });
}

void FadeTo(engine::Image* image, float alpha, float delay, float duration) {
    engine::Tweens::To(
        image, [image] { return image->color.a; }, [image](float a) { image->color.a = a; }, alpha,
        duration)
        .SetDelay(delay)
        .SetEase(engine::Ease::OutQuad);
}

}  // namespace

// Both halves meet at `overshoot`, so the scale doesn't jump at the peak. With 1.2, t = 0.3 gives
// 1.2 * 0.75 = 0.9 and t = 0.8 gives 1.1.
float PanelAnimation::Pop(float t, float overshoot) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    if (t < kPeakAt) return overshoot * engine::EaseValue(engine::Ease::OutQuad, t / kPeakAt);
    const float settle =
        engine::EaseValue(engine::Ease::InOutSine, (t - kPeakAt) / (1.f - kPeakAt));
    return overshoot + (1.f - overshoot) * settle;
}

// With the default settings elements 0, 1 and 2 start at 0.5, 0.75 and 1.0 seconds.
float PanelAnimation::SequentialStart(const Settings& s, int i) {
    return s.openDelay + s.openTime +
           static_cast<float>(i) * (s.sequentialPopupTime + s.sequentialPopupDelay);
}

// Either the last sequential element or the late pop can finish last. By default three elements
// end at 1.15 seconds, and a late pop moves the end to 2.15.
float PanelAnimation::OpenDuration(const Parts& parts, const Settings& s) {
    float end = s.openDelay + s.openTime;
    if (!parts.sequential.empty())
        end = std::max(end, SequentialStart(s, static_cast<int>(parts.sequential.size()) - 1) +
                                s.sequentialPopupTime);
    if (parts.latePop) end = std::max(end, s.openDelay + s.latePopTime + s.sequentialPopupTime);
    return end;
}

void PanelAnimation::Open(const Parts& parts, const Settings& s) {
    StopTweens(parts);
    if (parts.background) {
        parts.background->color.a = 0.f;
        FadeTo(parts.background, s.bgFade, s.openDelay, s.openTime);
    }
    PopIn(parts.content, s.openDelay, s.openTime, s.popScaleFact);
    for (size_t i = 0; i < parts.sequential.size(); ++i)
        PopIn(parts.sequential[i], SequentialStart(s, static_cast<int>(i)), s.sequentialPopupTime,
              s.popScaleFact);
    PopIn(parts.latePop, s.openDelay + s.latePopTime, s.sequentialPopupTime, s.popScaleFact);
}

void PanelAnimation::Close(const Parts& parts, const Settings& s) {
    StopTweens(parts);
    if (parts.background) FadeTo(parts.background, 0.f, 0.f, s.closeTime);
    // InBack first dips below zero, so the content swells slightly before it shrinks.
    if (parts.content)
        engine::Tweens::Scale(parts.content, 0.f, s.closeTime).SetEase(engine::Ease::InBack);
}
