#pragma once
// The autoplay bot's hands on the race interface: it plays the screens as a person would, by
// tapping the on-screen controls through the pointer event system after short human-like
// pauses. On the menu it buys one affordable speed upgrade and taps start; on the rewarded
// vehicle panel it declines; on the win panel it claims the multiplied reward on even levels
// when an ad can be had, and declines otherwise. The race bot (RaceAutoplay) decides which
// form to take and asks TapForm to press its button (through its tapForm hook, which the
// interface builder points at the bot it adds to the canvas).
#include "engine/core/Behaviour.h"
#include "vehicle_race/RaceEnums.h"
#include "vehicle_race/ui/RaceInterfaceBuilder.h"

class RaceUiBot : public engine::MonoBehaviour {
public:
    float menuPause = 1.2f;   // seconds on the menu before acting
    float panelPause = 0.8f;  // seconds a decline or claim control is looked at before a tap

    void Wire(const RaceInterfaceObjects& objects) { objects_ = objects; }

    // Taps the shown, interactable form button of `type`; false when there is none (not
    // offered, taken away near the finish, covered).
    bool TapForm(VehicleType type);

    void Update() override;
    // A switch the race bot made without a tap still shows on the row.
    void LateUpdate() override;

private:
    bool Tap(engine::Component* control);
    bool Visible(engine::Component* control) const;

    RaceInterfaceObjects objects_;
    float menuClock_ = 0.f;
    float panelClock_ = 0.f;
    bool upgraded_ = false;
    bool startTapped_ = false;
    bool panelDone_ = false;
    bool winDone_ = false;
    VehicleType shownForm_ = VehicleType::Stickman;
};
