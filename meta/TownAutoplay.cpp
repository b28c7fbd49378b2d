/*
 * Plays a town visit as a small state machine. Each frame Update advances the clocks and serves
 * the current goal; when a goal is finished, timed out or missing, Choose sets the next goal_ and,
 * for places to walk to, target_. WalkTo turns that target into a direction and Stick turns the
 * direction into pointer events on the joystick, so the walker moves only as a thumb would move
 * it. held_ carries the thumb's state between frames, so a stop has to go through Stick with (0,
 * 0) or the walker keeps going.
 */
#include "meta/TownAutoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "meta/MetaServices.h"
#include "meta/Meta_PlayerController.h"
#include "meta/RewardBtn.h"
#include "meta/UIUpdate.h"
#include "meta/UnlockStall.h"
#include "meta/hoverBordActiver.h"
#include "meta/idleManager.h"

namespace {
// visits_ is static and outlives each bot, so it is reset by this named entry and not by a scene
// change.
const engine::StaticReset::Entry kReset{"TownAutoplay", [] { TownAutoplay::ResetVisits(); }};
// The pointer id of the bot's thumb (touches count up from 0; the bot keeps clear of them).
constexpr int kThumb = 7;
// Arrival distance for pads. It is half of the 1.2 units the town checker takes as a pad's half
// width, so the walker stops well inside the trigger.
constexpr float kNear = 0.6f;

// Distance on the ground plane; height is left out so that a pad set higher or lower than the
// walker still counts as reached.
float Flat(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

bool TownAutoplay::FullScreenAd() const {
    return MetaServices::FullScreenAdShowing();
}

void TownAutoplay::Start() {
    // The post-increment gives the visits 0, 1, 2, 0 and so on, which is the kind of ad Choose
    // tries first.
    adTurn_ = visits_++ % 3;
}

void TownAutoplay::OnDisable() {
    // Without this a thumb still down when the bot is disabled would keep the joystick pressed.
    Stick({0, 0});
}

void TownAutoplay::Stick(engine::Vector2 axes) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es || !joystick) return;
    auto* ring = joystick->background ? joystick->background.get()
                                      : joystick->GetComponent<engine::RectTransform>();
    if (!ring) return;
    const engine::Vector2 centre = ring->screenCenter();
    const float radius = ring->screenRect().size().x * 0.5f;
    const bool lift = axes.x == 0.f && axes.y == 0.f;
    // The pointer goes up only if it was down, so Update may ask for a stop every frame without
    // sending more events.
    if (lift) {
        if (held_) es->PointerUp(kThumb, centre);
        held_ = false;
        return;
    }
    // The press lands on the ring's centre before the first move, so the drag is measured from the
    // middle.
    if (!held_) {
        es->PointerDown(kThumb, centre);
        held_ = true;
    }
    // The factor 0.9 keeps the thumb inside the ring: with a radius of 100 pixels, axes (1, 0) put
    // it 90 pixels right of the centre.
    es->PointerMove(kThumb, {centre.x + axes.x * radius * 0.9f, centre.y + axes.y * radius * 0.9f});
}

bool TownAutoplay::WalkTo(const engine::Vector3& to, float near) {
    if (!walker) return false;
    const engine::Vector3 at = walker->transform()->position();
    if (Flat(at, to) <= near) {
        Stick({0, 0});
        return true;
    }
    // Out to the avenue, along it, then across to the goal: buildings stand beside the pads,
    // never between a pad and the avenue.
    const bool sameRow = std::fabs(at.z - to.z) <= 0.6f;
    // With avenueX 0, a walker at x 4, z 10 and a goal at x -4, z 2, the steps are (0, 10), then
    // (0, 2), and once z is within 0.6 of the goal, straight across to it.
    const bool onAvenue = std::fabs(at.x - avenueX) <= 0.5f;
    engine::Vector3 step = to;
    if (!sameRow)
        step =
            onAvenue ? engine::Vector3{avenueX, at.y, to.z} : engine::Vector3{avenueX, at.y, at.z};
    const float dx = step.x - at.x, dz = step.z - at.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    // Guards the division below when the walker already stands on the step's point.
    if (len < 1e-4f) return false;
    // The stick's right and up walk toward the walker's negative speed: mirror the direction.
    const float sign = walker->moveSpeed < 0.f ? -1.f : 1.f;
    Stick({sign * dx / len, sign * dz / len});
    return false;
}

// Picks in a fixed order: a stall that can be paid into, this visit's ad, the door, and last the
// exit button. Both goal clocks restart here, so each goal gets its full time.
void TownAutoplay::Choose() {
    goalClock_ = 0.f;
    standClock_ = 0.f;
    stall_ = nullptr;
    boost_ = nullptr;
    const bool roomOpen = otherRoom && otherRoom->activeInHierarchy();
    const int step = walker ? static_cast<int>(walker->CoinsGivingSpeed) : 3;
    for (const auto& s : stalls) {
        if (!s || s->IsUnlocked() || !s->gameObject()->activeInHierarchy()) continue;
        // A stall is tried once until tried_ is cleared; otherwise one that timed out would be
        // chosen again at once.
        if (std::find(tried_.begin(), tried_.end(), s.get()) != tried_.end()) continue;
        // Cash short of one step is short for every stall, so the search ends instead of moving to
        // the next one.
        if (UIUpdate::TotalCoins() < std::max(1, step)) break;
        stall_ = s;
        tried_.push_back(s.get());
        goal_ = Goal::Stall;
        target_ = s->transform()->position();
        return;
    }
    // One rewarded ad a visit (each takes half a minute), in turn the ATM, a building pad and
    // a hover-board pad; the next kind when this visit's is not there.
    for (int k = 0; k < 3 && !adTaken_ && MetaServices::HasAds(); ++k) {
        // With adTurn_ 2 the order is hover-board pad, ATM, building pad.
        switch ((adTurn_ + k) % 3) {
            case 0:
                if (atm && atm->gameObject()->activeInHierarchy() && !atm->flag) {
                    adTaken_ = true;
                    goal_ = Goal::Atm;
                    target_ = atm->transform()->position();
                    return;
                }
                break;
            case 1:
                for (const auto& p : buildingPads)
                    if (p && p->gameObject()->activeInHierarchy() && !p->flag &&
                        !p->IsBuldingUnlockedonAD()) {
                        adTaken_ = true;
                        goal_ = Goal::BuildingPad;
                        target_ = p->transform()->position();
                        return;
                    }
                break;
            default:
                // This break leaves the switch, not the loop, so a running boost passes the turn
                // to the next kind.
                if (manager && manager->boosted()) break;
                for (const auto& p : bootPts)
                    if (p && p->gameObject()->activeInHierarchy() && p->childCount() > 0) {
                        adTaken_ = true;
                        boost_ = p->GetChild(0);
                        goal_ = Goal::Boost;
                        target_ = p->position();
                        return;
                    }
                break;
        }
    }
    if (roomOpen && door) {
        goal_ = Goal::Door;
        target_ = door->position();
        return;
    }
    goal_ = Goal::ExitButton;
}

void TownAutoplay::Update() {
    // Unscaled time keeps the bot's clocks running while the game's time scale is 0.
    const float dt = engine::Time::unscaledDeltaTime();
    clock_ += dt;
    if (goal_ == Goal::Done || (manager && manager->ending())) {
        Stick({0, 0});
        // goal_ becomes Done just below, so Quit is asked for once and not on every later frame.
        if (quitWhenDone && goal_ != Goal::Done) engine::Application::Quit();
        goal_ = Goal::Done;
        return;
    }
    if (clock_ < firstPause) return;
    // The goal's clocks stand still during an ad, but clock_ has already advanced, so ads do count
    // toward visitSeconds.
    if (FullScreenAd()) {
        Stick({0, 0});
        return;
    }
    goalClock_ += dt;
    if (clock_ >= visitSeconds && goal_ != Goal::ExitButton) {
        Stick({0, 0});
        goal_ = Goal::ExitButton;
    }
    if (goal_ == Goal::None || (goalClock_ > goalSeconds && goal_ != Goal::ExitButton)) Choose();

    switch (goal_) {
        case Goal::Stall: {
            if (!WalkTo(target_, kNear)) return;
            standClock_ += dt;
            UnlockStall* s = stall_.get();
            const int step = walker ? static_cast<int>(walker->CoinsGivingSpeed) : 3;
            // Stand until the building is there or the cash runs short of one step.
            if (!s || s->IsUnlocked() || UIUpdate::TotalCoins() < std::max(1, step) ||
                standClock_ > goalSeconds)
                Choose();
            return;
        }
        case Goal::BuildingPad:
        case Goal::Atm: {
            if (!WalkTo(target_, kNear)) return;
            standClock_ += dt;
            if (standClock_ > 1.5f) {  // the ad, if any, was asked for and is over
                tried_.clear();        // with the new cash, the stalls left half paid again
                Choose();
            }
            return;
        }
        case Goal::Boost: {
            if (!boost_) {
                Choose();
                return;
            }
            if (!WalkTo(target_, kNear)) return;
            standClock_ += dt;
            if (standClock_ > 3.f) Choose();  // the ring filled and the ad came and went
            return;
        }
        case Goal::Door:
            // Into the door's trigger: it ends the visit.
            if (WalkTo(target_, 0.2f)) Choose();
            return;
        case Goal::ExitButton: {
            Stick({0, 0});
            engine::EventSystem* es = engine::EventSystem::current();
            // Tapped every frame while the button is active; the visit's end is noticed at the top
            // of Update through the manager.
            if (es && exitButton && exitButton->gameObject()->activeInHierarchy())
                es->TapOn(exitButton.get());
            return;
        }
        default:
            return;
    }
}
