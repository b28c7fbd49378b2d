#include "vehicle_race/RaceAutoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "vehicle_race/BallHurdle.h"
#include "vehicle_race/CarPusher.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/PlateformBehaviour.h"
#include "vehicle_race/RaceInterface.h"
#include "vehicle_race/RaceLayers.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"

using engine::Vector3;

float RaceAutoplay::Score(VehicleType form, const PlateformBehaviour* platform) {
    if (!platform) return 0.f;
    const VehicleData data = GameDataManager::LookupVehicleData(form);
    const behaviourStat row = data.GetBehaviour(platform->Behaviour);
    if (row.behaviour == behaviour::None) return 0.f;
    if (row.behaviour == behaviour::StoneClimbing) return row.climUpSpeed;
    if (row.moveForwardSpeed <= 0.f) return 0.f;
    // The airplane flies over what slows the others; the glider is slow on the ground.
    if (form == VehicleType::Airplane) return row.moveForwardSpeed;
    if (form == VehicleType::Glider) return row.moveForwardSpeed / 4.f;
    return row.moveForwardSpeed / platform->oppositeForce;
}

RaceAutoplay::Choice RaceAutoplay::Best(const PlateformBehaviour* platform) const {
    Choice best;
    for (VehicleType f : offered_) {
        const float s = Score(f, platform);
        if (s > best.score) best = {f, s};
    }
    return best;
}

void RaceAutoplay::Start() {}

bool RaceAutoplay::ReadLevel() {
    if (levelRead_) return true;
    LEVELMANAGER* lm = LEVELMANAGER::Instance;
    if (!lm || !lm->courseBuilt()) return false;
    levelRead_ = true;
    playedIndex_ = lm->curLevel;
    for (VehicleType v : lm->levelData.vehicles)
        if (v != VehicleType::HoverBoard) offered_.push_back(v);  // a rewarded form
    // The start sequence reveals one form button every 0.3 s after 1.5 s.
    if (startDelay < 0.f)
        startDelay = 1.5f + 0.3f * static_cast<float>(lm->levelData.vehicles.size());
    return true;
}

const PlateformBehaviour* RaceAutoplay::ProbeAhead(float lead, VehicleType* ballBreaker) const {
    const Vector3 pos = player->transform()->position();
    engine::RaycastHit hit;
    // Something the racer would face: a wall, stairs or a ball.
    if (engine::Physics::Raycast(pos + Vector3(0.f, 0.8f, 0.f), Vector3::forward(), hit,
                                 lead + 1.5f, race_layers::kGroundMask,
                                 engine::QueryTriggerInteraction::Ignore)) {
        engine::Collider* c = hit.collider.get();
        if (c && c->CompareTag("Ball")) {
            if (auto* b = c->GetComponent<BallHurdle>()) *ballBreaker = b->canpass;
        } else if (c && (c->CompareTag("StairSlope") || c->CompareTag("ClimbUp"))) {
            if (auto* pb = c->GetComponent<PlateformBehaviour>()) return pb;
        }
    }
    // The ground ahead.
    if (engine::Physics::Raycast(pos + Vector3(0.f, 6.f, lead), Vector3::down(), hit, 30.f,
                                 race_layers::kGroundMask,
                                 engine::QueryTriggerInteraction::Ignore)) {
        engine::Collider* c = hit.collider.get();
        if (c && (c->CompareTag("Plateform") || c->CompareTag("StairSlope")))
            return c->GetComponent<PlateformBehaviour>();
    }
    return nullptr;
}

const CarPusher* RaceAutoplay::PadAhead(float from, float to) const {
    const Vector3 pos = player->transform()->position();
    // Steps shorter than a pad, so none is stepped over.
    for (float d = from; d <= to; d += 3.f) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(pos + Vector3(0.f, 6.f, d), Vector3::down(), hit, 30.f,
                                      race_layers::kGroundMask,
                                      engine::QueryTriggerInteraction::Ignore))
            continue;
        engine::Collider* c = hit.collider.get();
        // The shore's pusher is no platform; a jump ramp's pad is driven over.
        if (c && c->CompareTag("CarPusher") && c->GetComponent<PlateformBehaviour>())
            return c->GetComponent<CarPusher>();
    }
    return nullptr;
}

bool RaceAutoplay::Offered(VehicleType form) const {
    return std::find(offered_.begin(), offered_.end(), form) != offered_.end();
}

void RaceAutoplay::Request(VehicleType form) {
    // A person has only the buttons the level shows: a form without one is out of reach.
    if (!Offered(form)) return;
    if (pending_ && pendingForm_ == form) return;
    pending_ = true;
    pendingForm_ = form;
    pendingAt_ = clock_ + engine::Random::Range(minReaction, maxReaction);
}

void RaceAutoplay::Update() {
    if (!player) return;
    const float dt = engine::Time::deltaTime();
    clock_ += dt;
    if (!ReadLevel()) return;
    GameManager* gm = GameManager::instance;
    if (!started_) {
        if (startsRace && gm && !gm->raceStarted() && clock_ >= startDelay) gm->StartRace();
        if (gm && gm->raceStarted()) {
            started_ = true;
            lastZ_ = player->transform()->position().z;
        }
        return;
    }
    if (LEVELMANAGER::Instance && LEVELMANAGER::Instance->loadOnce) {
        ReportResult();
        sincePlayerDone_ += dt;
        bool everyone = gm != nullptr;
        if (gm)
            for (VehicleMainController* r : gm->vehicleMainControllers)
                if (r && !gm->FinishOf(r)) everyone = false;
        const bool noInterface = RaceInterface::current == nullptr;
        if (quitWhenDone && ((noInterface && everyone && sincePlayerDone_ >= resultGrace) ||
                             sincePlayerDone_ >= quitAfter))
            engine::Application::Quit();
        return;
    }
    if (!player->gameStarted || !player->currcontroller) return;
    if (LEVELMANAGER::Instance && LEVELMANAGER::Instance->buttonDisabled) return;

    const VehicleType current = player->currcontroller->data.vehicleType;
    const float z = player->transform()->position().z;
    const float y = player->transform()->position().y;
    stillFor_ = z - lastZ_ < 0.02f ? stillFor_ + dt : 0.f;
    frozenFor_ = z - lastZ_ < 0.02f && std::abs(y - lastY_) < 0.02f ? frozenFor_ + dt : 0.f;
    lastZ_ = z;
    lastY_ = y;

    if (pending_ && clock_ >= pendingAt_) {
        pending_ = false;
        // With an interface only a tap switches (a tap that does not land is retried by the
        // next decision); without one the bot presses the level's buttons by their calls.
        if (pendingForm_ != current) {
            switchedAt_ = clock_;
            if (tapForm)
                tapForm(pendingForm_);
            else
                player->OnChangeNewController(pendingForm_);
        }
        return;
    }

    // In the air over a drop: glide if the level offers the glider.
    engine::RaycastHit below;
    const Vector3 pos = player->transform()->position();
    const bool airborne = !engine::Physics::Raycast(pos + Vector3(0.f, 0.3f, 0.f), Vector3::down(),
                                                    below, 3.f, race_layers::kGroundMask,
                                                    engine::QueryTriggerInteraction::Ignore);
    const bool gliderOffered = Offered(VehicleType::Glider);
    if (airborne && gliderOffered && current != VehicleType::Airplane && player->rb &&
        player->rb->velocity().y < -1.f) {
        Request(VehicleType::Glider);
        return;
    }
    // Gliding: the glide goes on until there is ground to land on (a road form taken in the air
    // only falls, and the glider would be taken again).
    if (airborne && current == VehicleType::Glider) return;

    VehicleType breaker = current;
    const float lead = std::max(2.f, player->moveSpeed * 0.35f);
    const PlateformBehaviour* ahead = ProbeAhead(lead, &breaker);
    if (breaker != current) {
        Request(breaker);
        return;
    }
    const PlateformBehaviour* here = player->currplatform;
    // A pad is looked for a second ahead: the tap, the switch and the form's launch must all
    // be done when the racer is over it.
    const CarPusher* pad = PadAhead(lead, std::max(lead, player->moveSpeed * 1.2f));
    if (pad && !pad->Pushes(current) && current != VehicleType::Glider &&
        current != VehicleType::Airplane) {
        // A jump ramp ahead: what it launches clears the pit behind it, the rest drop in.
        Choice launched;
        for (VehicleType f : offered_)
            if (pad->Pushes(f) && Score(f, here) > launched.score) launched = {f, Score(f, here)};
        if (launched.score > 0.f) {
            Request(launched.form);
            return;
        }
    }
    if (frozenFor_ > kFrozenSeconds) {
        // Held for long: the racer's platform may be one it glided over and never landed on
        // (it came down at a shore, where the pusher hides the water from its ray); judge by
        // the ground under it instead.
        VehicleType unused = current;
        if (const PlateformBehaviour* under = ProbeAhead(0.f, &unused)) here = under;
    }
    if (stillFor_ > 0.4f) {
        // Held up (a shore, a wall): look further along for the next platform. If the form is
        // already the right one there, the course is handling it (a pusher lifting it out).
        for (float d = 2.f; d <= 12.f; d += 1.f) {
            VehicleType unused = current;
            const PlateformBehaviour* next = ProbeAhead(d, &unused);
            if (next && next != here) {
                Choice c = Best(next);
                if (c.form == current && Score(current, here) <= 0.f && frozenFor_ > 0.4f &&
                    clock_ - switchedAt_ > 1.f) {
                    // Stuck on the last platform in the right form for the next one, and not
                    // just switched to it (a pusher at a shore lifts the new form out a moment
                    // later): bridge the gap with a form that moves on both.
                    c = {};
                    for (VehicleType f : offered_)
                        if (Score(f, here) > 0.f && Score(f, next) > c.score)
                            c = {f, Score(f, next)};
                    if (c.score <= 0.f) c = Best(here);
                }
                if (c.score > 0.f && c.form != current) Request(c.form);
                return;
            }
        }
    }
    const Choice bestHere = Best(here);
    const float currentHere = Score(current, here);
    if (ahead && ahead != here) {
        const Choice bestAhead = Best(ahead);
        const float currentAhead = Score(current, ahead);
        // Switch before the new platform only when the new form can already move here at a
        // fair speed (a boat dragging itself along the road to the water loses more than the
        // switch at the shore does).
        if (bestAhead.form != current && bestAhead.score > currentAhead * 1.1f &&
            (Score(bestAhead.form, here) >= 0.5f * currentHere || currentHere <= 0.f))
            Request(bestAhead.form);
        return;
    }
    if (bestHere.form != current && bestHere.score > currentHere * 1.1f) Request(bestHere.form);
}

void RaceAutoplay::OnDestroy() {
    if (quitWhenDone && reported_) engine::Application::Quit();
}

void RaceAutoplay::ReportResult() {
    if (reported_) return;
    reported_ = true;
    GameManager* gm = GameManager::instance;
    LEVELMANAGER* lm = LEVELMANAGER::Instance;
    const GameManager::Finisher* f = gm ? gm->FinishOf(player) : nullptr;
    char buf[160];
    std::snprintf(buf, sizeof buf, "Race: level %d (index %d): position %d of %zu, %.2f s",
                  lm ? lm->level : 0, playedIndex_, (f ? f->position : 0) + 1,
                  gm ? gm->vehicleMainControllers.size() : 0, f ? f->raceSeconds : 0.f);
    result_ = buf;
    engine::Debug::Log(result_);
}
