/*
 * Turns one finger's drag, or the movement keys while no finger holds the stick, into a direction
 * no longer than 1, and moves the handle to match. A press records its pointer id, drags with that
 * id go through Track, and its release or a disable resets the stick. Both sources pass through
 * Shape, so the axis limits and dead zone apply to keys too.
 */
#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/KeyboardInput.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Joystick::Awake() {
    RectTransform::Ensure(gameObject());
}

void Joystick::OnEnable() {
    ResetStick();
}

void Joystick::OnDisable() {
    ResetStick();
}

Vector2 Joystick::Direction() const {
    if (isHeld()) return input_;
    if (!isActiveAndEnabled()) return {};
    return Shape(KeyboardInput::MovementAxes());
}

void Joystick::Update() {
    if (isHeld()) return;
    const Vector2 keys = Direction();
    RectTransform* ring = Ring();
    // While no finger holds the stick, input_ is what the handle last showed, so unchanged keys
    // move nothing; without a ring it is left alone and the next Update tries again.
    if (keys == input_ || !ring) return;
    input_ = keys;
    PlaceHandle(keys, ring->rect().size() * 0.5f);
}

RectTransform* Joystick::Ring() const {
    if (RectTransform* b = background.get()) return b;
    return gameObject()->GetComponent<RectTransform>();
}

void Joystick::ResetStick() {
    input_ = {};
    handleOffset_ = {};
    pointerId_ = kNoPointer;
    if (RectTransform* h = handle.get()) h->SetAnchoredPosition({});
    RectTransform* ring = background.get();
    // A ring that is the joystick's own object is not hidden, as that would deactivate the
    // joystick itself.
    if (joystickType == Type::Floating && ring && ring->gameObject() != gameObject())
        ring->gameObject()->SetActive(false);
}

void Joystick::OnPointerDown(PointerEventData& e) {
    if (isHeld()) return;  // a second finger does not take over
    pointerId_ = e.pointerId;
    RectTransform* ring = background.get();
    if (joystickType == Type::Floating && ring && ring->gameObject() != gameObject()) {
        ring->gameObject()->SetActive(true);
        // Put the ring's centre under the finger, in its parent's local space.
        Transform* parent = ring->transform()->parent();
        auto* prt = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
        Vector2 local;
        if (prt && prt->ScreenPointToLocalPoint(e.position, local)) {
            const UiRect r = ring->rect();
            Vector3 lp = ring->transform()->localPosition();
            // The rect's centre may lie off the ring's origin: with centre (50, 50) and the finger
            // at (200, 100), the ring goes to (150, 50).
            lp.x = local.x - r.center().x;
            lp.y = local.y - r.center().y;
            ring->transform()->SetLocalPosition(lp);
        }
    }
    Track(e.position);
}

void Joystick::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void Joystick::OnDrag(PointerEventData& e) {
    if (e.pointerId == pointerId_) Track(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId == pointerId_) ResetStick();
}

void Joystick::Track(Vector2 screen) {
    RectTransform* ring = Ring();
    if (!ring) return;
    Vector2 local;
    if (!ring->ScreenPointToLocalPoint(screen, local)) return;
    const UiRect r = ring->rect();
    const Vector2 radius = r.size() * 0.5f;
    if (radius.x <= 0.f || radius.y <= 0.f) return;
    // A finger 50 units right of the centre of a 200-wide ring gives x = 50 / 100 = 0.5.
    input_ = Shape({(local.x - r.center().x) / radius.x, (local.y - r.center().y) / radius.y});
    PlaceHandle(input_, radius);
}

Vector2 Joystick::Shape(Vector2 in) const {
    if (axisOptions == AxisOptions::Horizontal) in.y = 0;
    if (axisOptions == AxisOptions::Vertical) in.x = 0;
    const float m = in.magnitude();
    if (m <= deadZone || m == 0.f) return {};
    // Only lengths above 1 are scaled: (1.2, 1.6) has length 2 and becomes (0.6, 0.8), while
    // values just past the dead zone keep their size.
    return m > 1.f ? in / m : in;
}

void Joystick::PlaceHandle(Vector2 in, Vector2 radius) {
    handleOffset_ = {in.x * radius.x * handleRange, in.y * radius.y * handleRange};
    if (RectTransform* h = handle.get()) h->SetAnchoredPosition(handleOffset_);
}

}  // namespace engine
