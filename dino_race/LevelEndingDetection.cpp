/*
 * Resolves whatever enters the finish trigger to a racer, writes the place on that racer, and
 * passes the player's own place to LevelManager, which ends the race.
 */
#include "dino_race/LevelEndingDetection.h"

#include <algorithm>

#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

void LevelEndingDetection::Start() {
    _passedDinos.clear();
}

void LevelEndingDetection::OnTriggerEnter(engine::Collider* other) {
    // The entering collider is expected on a child of the racer, so MainController is looked up on
    // the parent object.
    engine::Transform* parent = other->transform()->parent();
    if (!parent) return;
    auto* racer = parent->gameObject()->GetComponent<MainController>();
    if (!racer) return;
    if (std::find(_passedDinos.begin(), _passedDinos.end(), racer) != _passedDinos.end()) return;
    _passedDinos.push_back(racer);
    ++_playersPassed;
    racer->crossedFinish = true;
    racer->finishPosition = _playersPassed;
    if (racer->playerType == PlayerType::Player && racer == MainController::playerInstance &&
        LevelManager::Instance)
        LevelManager::Instance->PlayerFinished(_playersPassed);
}
