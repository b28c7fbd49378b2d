#pragma once
// The autoplay bot's hands on the race interface: it plays the screens as a person would, by
// tapping the on-screen controls after short human-like pauses. Its taps on the screens come
// at the next frame's input, as a person's do (EventSystem::QueueTapOn), so they count as the
// player's touches (the idle interstitial's timer hears them). On the menu it buys one
// affordable speed upgrade and taps start; on the rewarded vehicle panel it declines; on the
// win panel it claims the multiplied reward on even levels when the game has ads, and
// declines otherwise, or when the ad is refused, fails or pays nothing. Once the town control
// shows, it visits the town instead of starting every `townEvery` levels (once per level: back
// from the town it starts the race; never before the run's first race). The race bot
// (RaceAutoplay) decides which form to take and asks TapForm to press its button (through its
// tapForm hook, which the interface builder points at the bot it adds to the canvas).
#include <functional>

#include "engine/core/Behaviour.h"
#include "vehicle_race/RaceEnums.h"
#include "vehicle_race/ui/RaceInterfaceBuilder.h"

class RaceUiBot : public engine::MonoBehaviour {
public:
    float menuPause = 1.2f;   // seconds on the menu before acting
    float panelPause = 0.8f;  // seconds a decline or claim control is looked at before a tap
    int townEvery = 3;        // levels between town visits; 0: never
    // The level whose menu last sent the bot to the town (kept across scenes for the run).
    static inline int townVisitedAt = 0;
    // A race has been started in this process. The first menu of a run always starts a race,
    // so a run of one race per process still progresses on a store whose level sends it to
    // the town (the visit would otherwise take that run's one race, every run).
    static inline bool racedThisRun = false;

    void Wire(const RaceInterfaceObjects& objects) { objects_ = objects; }

    // Taps the shown, interactable form button of `type`; false when there is none (not
    // offered, taken away near the finish, covered).
    bool TapForm(VehicleType type);

    void Update() override;
    // A switch the race bot made without a tap still shows on the row.
    void LateUpdate() override;

    // The win panel's claims this scene (at most one).
    int claims() const { return claims_; }

private:
    // Where the bot is on the win panel.
    enum class Win { Look, Claimed, Decline, Done };

    // Queues a tap on a shown, interactable control for the next frame's input; `landed`
    // hears whether it reached the control. False (nothing queued) when it is not tappable.
    bool Tap(engine::Component* control, std::function<void(RaceUiBot&, bool)> landed = {});
    // A tap in the middle of the frame, answered at once: the race bot's form switches, which
    // it needs to know about now (the idle timer is off while racing).
    bool TapNow(engine::Component* control);
    bool Visible(engine::Component* control) const;
    void WinPanel(float dt);

    RaceInterfaceObjects objects_;
    float menuClock_ = 0.f;
    float panelClock_ = 0.f;
    bool tapQueued_ = false;  // a tap waits for the next frame's input
    bool upgraded_ = false;
    bool startTapped_ = false;
    bool townTapped_ = false;
    bool panelDone_ = false;
    Win win_ = Win::Look;
    int claims_ = 0;
    VehicleType shownForm_ = VehicleType::Stickman;
};
