#pragma once
// On-screen joystick. Its object is the touch area (give it a raycast-target Graphic, e.g. a
// transparent Image); `background` is the ring and `handle` the knob inside it (both with their
// pivot at the centre; handle anchored at the centre of background). A press in the area and
// the drag that follows move the handle; the axes are the handle's offset from the ring's
// centre divided by the ring's radius: each in [-1, 1], the vector at most 1 long, 0 inside
// deadZone. Releasing (or hiding the joystick) resets everything to 0.
//
// While no pointer holds it, the movement keys (KeyboardInput: arrows and WASD) push it the
// same way, a diagonal kept 1 long, so a desktop player walks with the keyboard; the handle
// follows them.
//
// Fixed: the ring stays where it is authored. Floating: the ring jumps to the press point and
// is hidden while the joystick is not held.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class RectTransform;

class Joystick final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IInitializePotentialDragHandler,
                       public IDragHandler {
public:
    enum class Type { Fixed = 0, Floating = 1 };
    enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };

    Type joystickType = Type::Fixed;
    AxisOptions axisOptions = AxisOptions::Both;
    float handleRange = 1.f;        // handle travel in ring radii
    float deadZone = 0.f;           // inputs shorter than this read as 0
    Ref<RectTransform> background;  // the joystick's own rect when empty
    Ref<RectTransform> handle;

    Joystick() = default;

    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    Vector2 Direction() const;
    bool isHeld() const { return pointerId_ != kNoPointer; }
    // Handle offset from the ring's centre, canvas units (what the handle is drawn at).
    Vector2 handlePosition() const { return handleOffset_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

private:
    static constexpr int kNoPointer = -1000;
    RectTransform* Ring() const;
    void Track(Vector2 screen);
    // Axis options, dead zone and the unit length applied to a raw input.
    Vector2 Shape(Vector2 in) const;
    void PlaceHandle(Vector2 in, Vector2 radius);
    void ResetStick();

    Vector2 input_{};
    Vector2 handleOffset_{};
    int pointerId_ = kNoPointer;
};

}  // namespace engine
