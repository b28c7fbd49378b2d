#pragma once
// Tweens of interface values, on top of engine/anim (same options and lifetime rules: the
// component is the target, so destroying it stops the tween silently):
//   UiTweens::FillAmount(BootsFillimage, 0.f, SkeetsTime).OnComplete(end);
//   UiTweens::Fade(blackFadedBg, 0.3f, 0.5f);
// Start values are read when the tween starts (after its delay).
#include "engine/anim/Tween.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

class UiTweens {
public:
    static Tween FillAmount(Image* image, float to, float duration);
    // Alpha of a graphic's colour.
    static Tween Fade(Graphic* graphic, float toAlpha, float duration);
    static Tween Fade(CanvasGroup* group, float toAlpha, float duration);
    static Tween ColorTo(Graphic* graphic, const Color& to, float duration);
    static Tween AnchorPos(RectTransform* rect, Vector2 to, float duration);
    static Tween SizeDelta(RectTransform* rect, Vector2 to, float duration);
};

}  // namespace engine
