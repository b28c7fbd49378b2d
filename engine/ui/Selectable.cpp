/*
 * Turns pointer and selection events into three flags, derives the visual state from them on
 * demand and tints the target graphic to match. Event handlers set a flag and call
 * RefreshTransition, which applies the tint at once or sets up a fade; Update re-evaluates the
 * state and advances that fade.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::Awake() {
    RectTransform::Ensure(gameObject());
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    RefreshTransition(true);
}

void Selectable::OnDisable() {
    // Cleared before the refresh, so an old press, hover or selection neither colours the tint now
    // nor returns on the next enable.
    pointerInside_ = false;
    pointerDown_ = false;
    selected_ = false;
    RefreshTransition(true);
}

bool Selectable::IsInteractable() const {
    return interactable && (!gameObject() || groups_.Interactable(gameObject()));
}

// The order of the tests is the priority. Dragging a press off the control ends Pressed but keeps
// pointerDown_, so coming back inside while still held shows Pressed again.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::StateColor(SelectionState s) const {
    Color c = colors.normalColor;
    switch (s) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    // The multiplier scales alpha too, and nothing is clamped here.
    const float m = colors.colorMultiplier;
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::RefreshTransition(bool instant) {
    // The graphic may be added after the control.
    if (!targetGraphic && gameObject()) targetGraphic = gameObject()->GetComponent<Graphic>();
    Graphic* g = targetGraphic.get();
    if (!g) return;
    const Color want =
        transition == Transition::ColorTint ? StateColor(currentSelectionState()) : Color::white();
    // Without ColorTint this branch runs on every Update and holds the tint at white.
    if (instant || transition != Transition::ColorTint || colors.fadeDuration <= 0.f) {
        fading_ = false;
        fadeTo_ = want;
        g->SetTint(want);
        return;
    }
    // Update gets here every frame; without this check an unchanged state would keep restarting
    // the fade at zero elapsed time.
    if (fading_ ? want == fadeTo_ : want == g->tint()) return;
    // Starting from the tint on show lets an interrupted fade turn towards its new target without
    // a jump.
    fadeFrom_ = g->tint();
    fadeTo_ = want;
    fadeElapsed_ = 0.f;
    fadeDuration_ = colors.fadeDuration;
    fading_ = true;
}

void Selectable::Update() {
    // Interactable may be switched by a plain field write; pick that up here.
    RefreshTransition(false);
    if (!fading_) return;
    Graphic* g = targetGraphic.get();
    if (!g) {
        fading_ = false;
        return;
    }
    fadeElapsed_ += Time::unscaledDeltaTime();
    // A duration of 0.1 with 0.025 elapsed gives t = 0.25; from 1 on the exact target is set.
    const float t = fadeDuration_ > 0.f ? fadeElapsed_ / fadeDuration_ : 1.f;
    if (t >= 1.f) {
        g->SetTint(fadeTo_);
        fading_ = false;
    } else {
        g->SetTint(Color::Lerp(fadeFrom_, fadeTo_, t));
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    pointerDown_ = true;
    RefreshTransition(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    RefreshTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshTransition(false);
}

void Selectable::OnSelect() {
    selected_ = true;
    RefreshTransition(false);
}

void Selectable::OnDeselect() {
    selected_ = false;
    RefreshTransition(false);
}

}  // namespace engine
