/*
 * Releases the racers, notes when that happened and stores each finish with the time since then.
 * StartRace has to run before finishes are recorded, because their times are measured from the
 * start it saves.
 */
#include "vehicle_race/GameManager.h"

#include "boot/CameraController.h"
#include "boot/GameServices.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/VehicleMainController.h"

namespace {
engine::StaticReset::Entry g_reset{"GameManager", [] { GameManager::instance = nullptr; }};
}

void GameManager::Awake() {
    instance = this;
    CameraController::isFinal = false;
    Invoke("ShowBanner", 3.f, [this] { ShowBanner(); });
    GameServices::HideMrec();
    GameServices::SetPlayIdleInterstitial(true);
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::ShowBanner() {
    GameServices::ShowBannerAtBottom();
}

void GameManager::StartRace() {
    raceStarted_ = true;
    startTime_ = engine::Time::time();
    for (VehicleMainController* r : vehicleMainControllers) {
        if (!r) continue;
        // Set before GameStartStop, so a racer already has its goal when it is released; finishPos
        // must therefore be filled in by now.
        r->endPos = finishPos;
        r->GameStartStop(true);
    }
    GameServices::SetPlayIdleInterstitial(false);
    if (LEVELMANAGER* lm = LEVELMANAGER::Instance; lm && lm->level < lm->totalLevels + 1)
        GameServices::TrackLevelStart(lm->curLevel + 1);
}

void GameManager::RacerFinished(VehicleMainController* racer, int position) {
    finishers.push_back({racer, position, engine::Time::time() - startTime_});
}

const GameManager::Finisher* GameManager::FinishOf(const VehicleMainController* racer) const {
    // The result points into the vector, so a later RacerFinished can invalidate it when the
    // storage grows.
    for (const Finisher& f : finishers)
        if (f.racer == racer) return &f;
    return nullptr;
}
