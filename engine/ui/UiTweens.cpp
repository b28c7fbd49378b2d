/*
 * Wraps Tweens::To for common interface values. Each function passes the component as the target,
 * a getter, a setter, the end value and the duration. A null component gives a warning and a
 * default-constructed Tween instead.
 */
#include "engine/ui/UiTweens.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// Takes void* so one check serves all component types; true means the caller must stop.
bool Missing(const void* target, const char* what) {
    if (target) return false;
    Debug::LogWarning(std::string("UiTweens::") + what + " without a target");
    return true;
}
}  // namespace

Tween UiTweens::FillAmount(Image* image, float to, float duration) {
    if (Missing(image, "FillAmount")) return {};
    // The lambdas run after this function has returned, so they capture the pointer by value; a
    // reference to the parameter would dangle.
    return Tweens::To(
        image, [image] { return image->fillAmount(); },
        [image](float v) { image->SetFillAmount(v); }, to, duration);
}

Tween UiTweens::Fade(Graphic* g, float toAlpha, float duration) {
    if (Missing(g, "Fade")) return {};
    // Writes only the alpha channel, leaving red, green and blue free to change meanwhile.
    return Tweens::To(
        g, [g] { return g->color.a; }, [g](float v) { g->color.a = v; }, toAlpha, duration);
}

Tween UiTweens::Fade(CanvasGroup* group, float toAlpha, float duration) {
    if (Missing(group, "Fade")) return {};
    return Tweens::To(
        group, [group] { return group->alpha; }, [group](float v) { group->alpha = v; }, toAlpha,
        duration);
}

Tween UiTweens::ColorTo(Graphic* g, const Color& to, float duration) {
    if (Missing(g, "ColorTo")) return {};
    // Replaces the whole colour, alpha included, so it competes with a Fade running on the same
    // graphic.
    return Tweens::To(
        g, [g] { return g->color; }, [g](const Color& c) { g->color = c; }, to, duration);
}

Tween UiTweens::AnchorPos(RectTransform* rt, Vector2 to, float duration) {
    if (Missing(rt, "AnchorPos")) return {};
    // Goes through the RectTransform's accessors, as SizeDelta does, rather than writing a field
    // directly.
    return Tweens::To(
        rt, [rt] { return rt->anchoredPosition(); },
        [rt](Vector2 v) { rt->SetAnchoredPosition(v); }, to, duration);
}

Tween UiTweens::SizeDelta(RectTransform* rt, Vector2 to, float duration) {
    if (Missing(rt, "SizeDelta")) return {};
    return Tweens::To(
        rt, [rt] { return rt->sizeDelta(); }, [rt](Vector2 v) { rt->SetSizeDelta(v); }, to,
        duration);
}

}  // namespace engine
