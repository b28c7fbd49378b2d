/*
 * Drives the racer with a small state machine run once per frame: wait, start the race, pick and
 * switch species, then report the result. CollectSpans turns the level's colliders into z ranges
 * once, Upcoming reads the behaviours ahead from them, and Choose maps those to a species. Since
 * the ranges are not refreshed, pieces count as standing still afterwards.
 */
#include "dino_race/DinoAutoplay.h"

#include <algorithm>

#include "dino_race/Breakable.h"
#include "dino_race/DataManager.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/ObstacleBehaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

void DinoAutoplay::Start() {
    clock_ = 0.f;
}

void DinoAutoplay::CollectSpans() {
    spans_.clear();
    engine::GameObject* level = nullptr;
    if (LevelManager::Instance)
        for (engine::Transform* c : LevelManager::Instance->transform()->children())
            if (c->gameObject()->CompareTag("Level")) level = c->gameObject();
    // Returning here leaves collected_ false, so Update tries again on its next racing frame.
    if (!level) return;
    for (ObstacleBehaviour* ob : level->GetComponentsInChildren<ObstacleBehaviour>()) {
        auto* col = ob->GetComponent<engine::Collider>();
        if (!col) continue;
        const engine::Bounds b = col->bounds();
        const bool blocks = ob->GetComponent<Breakable>() != nullptr ||
                            HasBit(ob->behaviours, Behaviours::VerticalClimb);
        spans_.push_back({b.min().z, b.max().z, b.max().y, ob->behaviours, blocks});
    }
    collected_ = true;
}

Behaviours DinoAutoplay::Upcoming() const {
    if (!player) return Behaviours::None;
    const engine::Vector3 p = player->transform()->position();
    // At z 0 and speed 10 the reach is 0 + 2.5 + 3.5 = 6; a negative speed adds nothing.
    const float ahead = p.z + lookAhead + std::max(player->currentSpeed, 0.f) * 0.35f;
    // Something standing in the way within reach wins, as the front ray would see it.
    const Span* best = nullptr;
    // An obstacle counts until its far edge is behind the racer, and only if it rises more than
    // 0.4 above the racer's position. The nearest near edge wins.
    for (const Span& s : spans_)
        if (s.blocks && s.z1 > p.z && s.z0 <= ahead && s.top > p.y + 0.4f &&
            (!best || s.z0 < best->z0))
            best = &s;
    if (best) return best->b;
    const Span* ground = nullptr;
    // Ground must cover the look-ahead point itself. Where pieces overlap the highest top wins, so
    // a strip lying on the base ground decides.
    for (const Span& s : spans_)
        if (!s.blocks && s.z0 <= ahead && s.z1 >= ahead && s.top <= p.y + 1.5f &&
            (!ground || s.top > ground->top))
            ground = &s;
    return ground ? ground->b : Behaviours::None;
}

DinoType DinoAutoplay::Choose(Behaviours b) const {
    const DinoType current = player ? player->currentDinoType() : DinoType::Struthiomimus;
    if (!LevelManager::Instance || !DataManager::instance || !DataManager::instance->dinoData)
        return current;
    const LevelDataSO& level = LevelManager::Instance->CurrentLoadedLevelData();
    // Comes before the speed comparison, so a faster species cannot win on a landslide when
    // Ankylosaurus is offered.
    if (HasBit(b, Behaviours::LandSlide) && level.HaveDino(DinoType::Ankylosaurus))
        return DinoType::Ankylosaurus;
    DinoType pick = current;
    // Below the loader's lowest speed, 0, so the first offered species replaces it. An empty offer
    // keeps the current species.
    float bestSpeed = -1.f;
    for (DinoType t : level.dinoTypes) {
        const float s = DataManager::instance->dinoData->GetDinoData(t)
                            .dinoStats.ControllerStatsForBehaviours(b)
                            .speed;
        // The current species keeps a tie: no tap for nothing.
        if (s > bestSpeed || (s == bestSpeed && t == current)) {
            bestSpeed = s;
            pick = t;
        }
    }
    return pick;
}

void DinoAutoplay::Update() {
    if (!player || !LevelManager::Instance) return;
    clock_ += engine::Time::deltaTime();
    LevelManager& lm = *LevelManager::Instance;
    if (!started_) {
        if (!lm.currentLevelLoaded || clock_ < startDelay) return;
        started_ = true;
        lm.StartGameplay();
        CollectSpans();
        return;
    }
    if (!done_ && (lm.currentLevelState == LevelSate::Won ||
                   lm.currentLevelState == LevelSate::Failed || player->crossedFinish)) {
        done_ = true;
        doneAt_ = clock_;
        engine::Debug::Log(
            "DinoAutoplay: level " + std::to_string(lm.LastLoadedStageID()) +
            (player->died ? " failed"
                          : " finished in position " + std::to_string(player->finishPosition)) +
            " after " + std::to_string(switches_) + " switches");
    }
    if (done_) {
        if (quitWhenDone && clock_ - doneAt_ >= resultGrace)
            if (engine::Engine* e = engine::Engine::Current()) e->Quit();
        return;
    }
    if (!collected_) CollectSpans();

    // Never leave the species that keeps the racer alive or moving on what it is on now.
    const Behaviours now = player->CurrentDetectedBehaviours();
    DinoType want = Choose(Upcoming());
    // The look-ahead point may have left the landslide while the racer is still on it; this holds
    // the species until then.
    if (HasBit(now, Behaviours::LandSlide) && player->currentDinoType() == DinoType::Ankylosaurus)
        want = DinoType::Ankylosaurus;

    if (want == player->currentDinoType()) {
        pendingAt_ = -1.f;
        return;
    }
    // -1 means no switch is waiting. A changed wish draws a new delay, so a tap follows only a
    // wish that lasted through its own delay.
    if (pendingAt_ < 0.f || pending_ != want) {
        pending_ = want;
        pendingAt_ = clock_ + engine::Random::Range(minReaction, maxReaction);
        return;
    }
    // During a transition the expired wish stays pending and goes through once the transition
    // ends, if it is still the same.
    if (clock_ < pendingAt_ || player->isTransiting) return;
    pendingAt_ = -1.f;
    ++switches_;
    // A tap that returns false falls back to the direct call, too.
    if (!(tapDino && tapDino(want))) player->SwitchToDino(want);
}
