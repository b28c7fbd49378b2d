#pragma once
// Base of interactive controls (Button, InputField): the interactable switch and the colour
// transition of a target graphic through normal / highlighted / pressed / selected / disabled.
// The tint fades over colors.fadeDuration seconds of unscaled time.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
    Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;  // seconds
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None = 0, ColorTint = 1 };
    enum class SelectionState {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Selected = 3,
        Disabled = 4
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // Graphic tinted by the transition; the object's own Graphic when left empty (looked up
    // again while it is missing).
    Ref<Graphic> targetGraphic;

    // interactable, and no enclosing CanvasGroup says otherwise.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return selected_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    Selectable() = default;
    // Re-evaluates the state; instant skips the fade.
    void RefreshTransition(bool instant);

private:
    Color StateColor(SelectionState s) const;

    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
    Color fadeFrom_ = Color::white();
    Color fadeTo_ = Color::white();
    float fadeElapsed_ = 0.f;
    float fadeDuration_ = 0.f;
    bool fading_ = false;
    CanvasGroup::Path groups_;
};

}  // namespace engine
