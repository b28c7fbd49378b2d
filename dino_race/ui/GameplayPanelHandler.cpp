/*
 * Fills the race panel once the level is loaded, then slides the racers' icons along a track.
 * Initialize makes the species buttons and records the racers' transforms; Update waits for it and
 * then serves one racer per call. An icon and its racer share an index, so dinoIconsRTs has to
 * follow the order of MainController::All().
 */
#include "dino_race/ui/GameplayPanelHandler.h"

#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/ui/DinoSwitchingButton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

void GameplayPanelHandler::Initialize() {
    LevelManager* lm = LevelManager::Instance;
    if (!lm || !lm->currentLevelLoaded) {
        // Tries again in a second, until the level is there.
        Invoke("Initialize", 1.f, [this] { Initialize(); });
        return;
    }
    for (DinoType type : lm->CurrentLoadedLevelData().dinoTypes) {
        if (!switchingButtonPrefab || !switchingButtonGrid) break;
        DinoSwitchingButton* b = switchingButtonPrefab(switchingButtonGrid->transform());
        if (!b) continue;
        b->UpdateData(type);
        buttons.push_back(b);
    }
    _players.clear();
    const auto& racers = MainController::All();
    for (size_t i = 0; i < racers.size(); ++i) {
        _players.push_back(racers[i]->transform());
        if (racers[i]->playerType == PlayerType::Player) {
            _playerIconIndex = static_cast<int>(i);
            if (i < dinoIconsRTs.size())
                dinoIconsRTs[i]->transform()->SetLocalScale(engine::Vector3::one() * 1.1f);
        }
    }
    _currentUpdatingIndex = 0;
    gameObject()->SetActive(true);
    _isInitialized = true;
}

DinoSwitchingButton* GameplayPanelHandler::ButtonFor(int dinoType) const {
    for (DinoSwitchingButton* b : buttons)
        if (static_cast<int>(b->dinoType) == dinoType) return b;
    // Null means that this level offers no button for the species; callers have to test for it.
    return nullptr;
}

void GameplayPanelHandler::Update() {
    if (!_isInitialized || _players.empty() || !LevelManager::Instance) return;
    if (_currentUpdatingIndex >= static_cast<int>(_players.size())) _currentUpdatingIndex = 0;
    const int i = _currentUpdatingIndex;
    // Progress 0 to 1 maps to -iconUIBound to +iconUIBound: with a bound of 200, 0.25 lands at
    // -100.
    const float b = LevelManager::Instance->DistanceCoveredIn01(_players[i]->position().z);
    if (i < static_cast<int>(dinoIconsRTs.size()))
        dinoIconsRTs[i]->SetAnchoredPosition({iconUIBound * 2.f * b - iconUIBound, 0.f});
    // With five racers, each icon moves on every fifth call.
    _currentUpdatingIndex = (i + 1) % static_cast<int>(_players.size());
}
