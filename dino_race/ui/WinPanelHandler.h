#pragma once
// The win panel: the trophy of the race position, the gold reward, and a pointer swinging
// between -34 and +34 degrees over multiplier zones (shown; the multiplied reward needs an ad,
// which this scene has not, so only the normal reward is collected). Collecting flies the coins
// to the gold counter and reloads the scene 2.5 s later.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine
class CurrencyCollector;

class WinPanelHandler : public engine::MonoBehaviour {
public:
    engine::Text* levelRewardText = nullptr;
    engine::Text* multipliedText = nullptr;
    engine::RectTransform* pointerRotator = nullptr;
    engine::RectTransform* currencyCollectionStartingPoint = nullptr;
    engine::RectTransform* normalRewardGoldRt = nullptr;
    engine::RectTransform* _multipliedRewardGoldRt = nullptr;
    float rotationSpeed = 8.f;
    engine::Image* trophyImage = nullptr;
    std::vector<std::string> trophiesSprites;  // positions 1, 2, 3
    std::vector<engine::Color> trophyColors;   // their tints, same order
    // The title for positions 1, 2, 3, written into each of `titleTexts` (a title and its
    // shadow) when the panel opens: a win reads apart from a lower place.
    std::vector<std::string> titles;
    std::vector<engine::Text*> titleTexts;
    int _rotationDirection = 1;
    int _multipliedValue = 0;
    bool _rotateScaler = false;
    bool _currencyCollected = false;
    float _currentRotation = 0.f;  // degrees
    float _rotationRange = 34.f;   // degrees
    CurrencyCollector* _currencyCollector = nullptr;
    // The gold counter the coins fly to: it shows the gold before this race's reward when the
    // panel opens and counts up as they land.
    engine::Text* goldCounterText = nullptr;
    engine::RectTransform* goldCounterRt = nullptr;

    // The multiplier under a pointer angle in degrees, (-180, 180].
    static float Multiplier(float angle);

    void OpenPanel();
    void CollectNormalReward();
    void CollectCurrency(bool multiply);
    void SafeEnd();
    void ClaimRewardedMultiplier();

    void Update() override;
};
