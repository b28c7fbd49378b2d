/*
 * Shows the result of a won race and plays the collection of its reward. The gold was credited at
 * the finish, so the panel only acts out the payment: the counter opens at the earlier amount and
 * coins then fly towards it. OpenPanel starts the pointer that Update swings, and collecting
 * schedules SafeEnd, which restarts the scene.
 */
#include "dino_race/ui/WinPanelHandler.h"

#include <cmath>
#include <string>

#include "dino_race/CurrencyCollector.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/LevelManager.h"
#include "dino_race/SoundManager.h"
#include "dino_race/ui/PanelManager.h"
#include "dino_race/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The zones are symmetric about 0, so only the size of the angle counts: -10 gives 2.5 and 30
// gives 1.5. At the pointer's limit of 34 the last zone still applies.
float WinPanelHandler::Multiplier(float a) {
    const float m = std::fabs(a);
    if (m <= 4.8f) return 3.f;
    if (m < 15.2f) return 2.5f;
    if (m > 15.2f && m < 24.5f) return 2.f;
    if (m > 24.5f && m < 34.5f) return 1.5f;
    return 3.f;  // exactly on 15.2 or 24.5, or past the last zone
}

void WinPanelHandler::OpenPanel() {
    const int position = UIManager::instance ? UIManager::instance->playerRacePositionIndex : 1;
    // Being unsigned, a position below 1 would wrap to a huge index, which the size checks then
    // reject.
    const size_t t = static_cast<size_t>(position - 1);
    if (trophyImage && t < trophiesSprites.size()) {
        trophyImage->sprite = trophiesSprites[t];
        if (t < trophyColors.size()) trophyImage->color = trophyColors[t];
    }
    if (t < titles.size())
        for (engine::Text* title : titleTexts)
            if (title) title->text = titles[t];
    _currencyCollector = gameObject()->GetComponentInChildren<CurrencyCollector>(true);
    _rotateScaler = true;
    const int reward = LevelManager::Instance ? LevelManager::Instance->leveRewardValue : 0;
    if (levelRewardText) levelRewardText->text = std::to_string(reward);
    // With 150 gold stored and a credited reward of 50 the counter opens at 100; a reward not yet
    // credited is not taken off.
    const bool credited = UIManager::instance && UIManager::instance->goldCredited();
    if (goldCounterText)
        goldCounterText->text = std::to_string(DinoProgress::Gold() - (credited ? reward : 0));
    if (auto* pm = GetComponent<PanelManager>()) pm->OpenPanel();
    _currencyCollected = false;
}

void WinPanelHandler::Update() {
    if (!_rotateScaler) return;
    // At the default speed of 8 the pointer moves 80 degrees per second, so one sweep over 68
    // degrees takes 0.85 s.
    _currentRotation +=
        rotationSpeed * static_cast<float>(_rotationDirection) * engine::Time::deltaTime() * -10.f;
    if (std::fabs(_currentRotation) >= _rotationRange) {
        _rotationDirection = -_rotationDirection;
        // Setting the angle back onto the limit matters after a long frame: left at 40, the next
        // step could still lie outside and turn the pointer round again.
        _currentRotation = _currentRotation > 0.f ? _rotationRange : -_rotationRange;
    }
    if (!pointerRotator) return;
    pointerRotator->transform()->SetLocalEulerAngles({0.f, 0.f, _currentRotation});
    // The angle may be read back as a full-circle value, so it is brought into Multiplier's range:
    // 326 becomes -34.
    float a = pointerRotator->transform()->localEulerAngles().z;
    while (a > 180.f) a -= 360.f;
    while (a <= -180.f) a += 360.f;
    // The read-back carries the rotation's round-off; the zone edges are authored to 0.001.
    a = std::round(a * 1000.f) / 1000.f;
    const int reward = LevelManager::Instance ? LevelManager::Instance->leveRewardValue : 0;
    // The fraction is cut off: 2.5 times a reward of 25 shows 62.
    _multipliedValue = static_cast<int>(Multiplier(a) * static_cast<float>(reward));
    if (multipliedText) multipliedText->text = std::to_string(_multipliedValue);
}

void WinPanelHandler::CollectNormalReward() {
    // A second press is ignored until OpenPanel clears the flag, so one opening gives one
    // collection.
    if (_currencyCollected) return;
    _currencyCollected = true;
    CollectCurrency(false);
}

void WinPanelHandler::CollectCurrency(bool multiply) {
    SoundManager::PlaySound(SoundType::CashCollection);
    engine::RectTransform* from = multiply ? _multipliedRewardGoldRt : normalRewardGoldRt;
    // Both ends of the flight are placed before Collect is called, so the coins run from the
    // chosen reward to the counter.
    if (currencyCollectionStartingPoint && from)
        currencyCollectionStartingPoint->transform()->SetPosition(from->transform()->position());
    if (_currencyCollector) {
        if (_currencyCollector->endingPoint && goldCounterRt)
            _currencyCollector->endingPoint->transform()->SetPosition(
                goldCounterRt->transform()->position());
        _currencyCollector->Collect(multiply ? 20 : 10);
    }
    Invoke("SafeEnd", 2.5f, [this] { SafeEnd(); });
}

void WinPanelHandler::SafeEnd() {
    // Checked when the delay has passed: if the level is no longer in the Won state, the scene is
    // not reloaded.
    if (LevelManager::Instance && LevelManager::Instance->currentLevelState == LevelSate::Won &&
        UIManager::instance)
        UIManager::instance->Restart();
}

void WinPanelHandler::ClaimRewardedMultiplier() {
    if (!_currencyCollected) _rotateScaler = true;
}
