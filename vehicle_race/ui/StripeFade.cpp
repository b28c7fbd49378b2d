/*
 * Counts the seconds since Arm in Update, then fades the stripe once and switches its object off.
 */
#include "vehicle_race/ui/StripeFade.h"

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"

void StripeFade::Arm() {
    if (armedFor_ < 0.f) armedFor_ = 0.f;
}

void StripeFade::Dismiss() {
    dismissed_ = true;
}

void StripeFade::Update() {
    if (armedFor_ < 0.f || fading_) return;
    armedFor_ += engine::Time::deltaTime();
    if (armedFor_ < landsAfter) return;
    // With the default times a tap at 1 s starts the fade at 1.4 s; without a tap it starts at 4.4
    // s.
    if (!dismissed_ && armedFor_ < landsAfter + holdSeconds) return;
    fading_ = true;
    if (!group) {
        gameObject()->SetActive(false);
        return;
    }
    engine::UiTweens::Fade(group, 0.f, fadeSeconds).OnComplete([this] {
        gameObject()->SetActive(false);
    });
}
