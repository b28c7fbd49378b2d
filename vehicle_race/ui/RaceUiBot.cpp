/*
 * Steps through the interface as a chain of gates run from Update: first the menu, until the
 * UiManager reports the race started, then the rewarded vehicle panel, then the win panel. A gate
 * that queues a tap returns at once, and the tap's callback moves the state on, so a step counts
 * as done when its tap has landed. While a tap is pending, tapQueued_ holds Update still. Form
 * switches go round this queue through TapForm, and LateUpdate brings the button row in line with
 * the form the player really has.
 */
#include "vehicle_race/ui/RaceUiBot.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ui/RaceAds.h"
#include "vehicle_race/ui/ShapeTransfromButtonHandler.h"
#include "vehicle_race/ui/SpeedUpgradeButtonHandler.h"
#include "vehicle_race/ui/UiManager.h"

namespace {
// These two statics outlive the scene, so they are put back here to the same values as their
// initialisers in the header; change both places together.
const engine::StaticReset::Entry kReset{"RaceUiBot", [] {
                                            RaceUiBot::townVisitedAt = 0;
                                            RaceUiBot::racedThisRun = false;
                                        }};
}  // namespace

// A control without a Button counts as visible as soon as it is active in the hierarchy; one with
// a Button must be interactable too. Null gives false, so callers can pass unset controls.
bool RaceUiBot::Visible(engine::Component* control) const {
    if (!control || !control->gameObject()->activeInHierarchy()) return false;
    auto* b = control->GetComponent<engine::Button>();
    return !b || b->IsInteractable();
}

// When this returns false, `landed` is not called, so the state stays as it was and the caller
// simply tries again on a later frame.
bool RaceUiBot::Tap(engine::Component* control, std::function<void(RaceUiBot&, bool)> landed) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es || !Visible(control)) return false;
    tapQueued_ = true;
    // The answer comes in a later frame, when the bot may be gone, so the callback holds a Ref and
    // its own copy of the control's name instead of bare pointers.
    es->QueueTapOn(control, 0,
                   [self = engine::Ref<RaceUiBot>(this), name = control->name(),
                    landed = std::move(landed)](bool hit) {
                       RaceUiBot* bot = self.get();
                       if (!bot) return;
                       bot->tapQueued_ = false;
                       if (!hit)
                           engine::Debug::LogWarning("RaceUiBot: tap on " + name + " did not land");
                       // Called on a miss as well: callbacks store `hit` rather than true, which
                       // leaves a missed step open for another try.
                       if (landed) landed(*bot, hit);
                   });
    return true;
}

bool RaceUiBot::TapNow(engine::Component* control) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es || !Visible(control)) return false;
    const bool hit = es->TapOn(control);
    if (!hit) engine::Debug::LogWarning("RaceUiBot: tap on " + control->name() + " did not land");
    return hit;
}

// Works on the objects handed over by Wire; before that there is no button to find.
bool RaceUiBot::TapForm(VehicleType type) {
    ShapeTransfromButtonHandler* h = objects_.FormButton(type);
    if (!h || !h->IsShown()) return false;
    return TapNow(h);
}

void RaceUiBot::LateUpdate() {
    UiManager* ui = objects_.ui;
    VehicleMainController* player =
        objects_.formHandlers.empty() ? nullptr : objects_.formHandlers.front()->player;
    // The player is read from the first form handler, so that entry must not be null. An empty
    // list gives no player and the row is left alone.
    if (!ui || !player || player->newVehicleType == shownForm_) return;
    // Recorded before the button is looked up, so a form without a shown button is dealt with once
    // and not looked up again every frame.
    shownForm_ = player->newVehicleType;
    ShapeTransfromButtonHandler* h = objects_.FormButton(shownForm_);
    if (!h || !h->IsShown()) return;
    if (h->selected) h->selected->SetActive(true);
    if (h->NotSelected) h->NotSelected->SetActive(false);
    ui->VehicleChanged(shownForm_);
}

void RaceUiBot::Update() {
    UiManager* ui = objects_.ui;
    if (!ui || tapQueued_) return;
    const float dt = engine::Time::deltaTime();

    if (!ui->started()) {
        menuClock_ += dt;
        // The clock is not cleared once it has passed the pause, so the steps below are tried on
        // each frame until one of them queues a tap.
        if (menuClock_ < menuPause) return;
        if (!upgraded_) {
            // Set before the search: the upgrades are looked over once per scene, even if none is
            // affordable or the tap misses.
            upgraded_ = true;
            for (SpeedUpgradeButtonHandler* h : objects_.speedHandlers)
                if (h && Visible(h) && !h->isAd && ui->cash >= h->amount) {
                    Tap(h);
                    // With the default pause of 1.2 the clock goes back to 0.6, leaving another
                    // 0.6 seconds before the town or start tap.
                    menuClock_ = menuPause * 0.5f;  // a moment before the start control
                    return;
                }
        }
        // A player looks in on the town now and then between races.
        const int level = ui->levelNumber;
        // With townEvery at 3 the visits fall on levels 1, 4, 7 and so on. The townEvery > 0 test
        // has to stay ahead of the remainder, which would otherwise divide by zero.
        if (!townTapped_ && racedThisRun && townEvery > 0 && townVisitedAt != level &&
            level % townEvery == 1 && Visible(objects_.townButton)) {
            Tap(objects_.townButton, [level](RaceUiBot& bot, bool hit) {
                bot.townTapped_ = hit;
                if (hit) townVisitedAt = level;
            });
            return;
        }
        // The race may not report itself started right after the tap; startTapped_ prevents a
        // second tap in that gap.
        if (!startTapped_ && !townTapped_)
            Tap(objects_.startButton, [](RaceUiBot& bot, bool hit) { bot.startTapped_ = hit; });
        return;
    }
    racedThisRun = true;

    // As long as this decline control is visible the method returns here, so the win panel is not
    // handled before the vehicle panel is done with.
    if (!panelDone_ && Visible(objects_.vehicleNoThanksButton)) {
        panelClock_ += dt;
        if (panelClock_ >= panelPause) {
            panelClock_ = 0.f;
            Tap(objects_.vehicleNoThanksButton,
                [](RaceUiBot& bot, bool hit) { bot.panelDone_ = hit; });
        }
        return;
    }

    WinPanel(dt);
}

void RaceUiBot::WinPanel(float dt) {
    UiManager* ui = objects_.ui;
    switch (win_) {
        case Win::Look: {
            if (!Visible(objects_.noThanksButton)) return;
            panelClock_ += dt;
            if (panelClock_ < panelPause) return;
            panelClock_ = 0.f;
            // For example, level 4 goes for the claim if ads are available, while level 5
            // declines.
            const bool claim = claims_ == 0 && RaceAds::Available() && ui->levelNumber % 2 == 0;
            if (claim && Visible(objects_.claimButton)) {
                // Counted before the tap is known to land, so a miss leads to Decline and not to a
                // second claim.
                ++claims_;
                Tap(objects_.claimButton,
                    [](RaceUiBot& bot, bool hit) { bot.win_ = hit ? Win::Claimed : Win::Decline; });
            } else {
                Tap(objects_.noThanksButton,
                    [](RaceUiBot& bot, bool hit) { bot.win_ = hit ? Win::Done : Win::Look; });
            }
            return;
        }
        case Win::Claimed:
            // The ad runs, or waits a moment after its close for a late reward.
            if (ui->claimInProgress()) return;
            // Paid: the coins fly and the panel reloads by itself.
            if (ui->rewardStored()) {
                win_ = Win::Done;
                return;
            }
            // Refused, failed or not rewarded: a person gives up on the offer and goes on.
            win_ = Win::Decline;
            panelClock_ = 0.f;
            return;
        case Win::Decline:
            if (!Visible(objects_.noThanksButton)) return;
            panelClock_ += dt;
            if (panelClock_ < panelPause) return;
            panelClock_ = 0.f;
            // A miss keeps the state at Decline, and the cleared clock makes the next try wait a
            // full panelPause.
            Tap(objects_.noThanksButton,
                [](RaceUiBot& bot, bool hit) { bot.win_ = hit ? Win::Done : Win::Decline; });
            return;
        case Win::Done:
            return;
    }
}
