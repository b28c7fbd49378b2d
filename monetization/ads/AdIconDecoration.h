#pragma once
// What RewardedAdButton and QV_RewardedButton share: on a button that starts a rewarded ad,
// the ad icon is swapped for a spinning loading icon (adLoadingIcon of the ads settings) while
// no rewarded ad is ready or the internet is unreachable, and put back when one is. Checks run
// every recheckingTime seconds and pause while the facade says so (3 s after each rewarded
// request); the icon keeps its last state then, and keeps spinning if it was loading.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

namespace Monetization::AdsManagement {

class AdIconDecoration : public engine::MonoBehaviour {
public:
    engine::Image* adIconImage = nullptr;
    bool useSameColor = false;
    engine::Color loadingIconColor{0, 0, 0, 0};
    bool clockWiseLoadingIconRotation = false;
    float recheckingTime = 0.f;           // seconds between availability checks
    float loadingAdRotationAngle = 10.f;  // degrees per frame about z

    bool adAvailable() const { return _adAvailable; }
    // The loading icon is on the button now.
    bool showingLoadingIcon() const;

    void OnEnable() override;
    void Update() override;

protected:
    // needsClick: the loading icon only appears after the button's first click.
    AdIconDecoration(float defaultRecheckingTime, bool needsClick, float disabledAlphaFactor);
    void CheckAvailability();
    void ShowLoadingIcon();
    void RestoreIcon();

    engine::Button* _button = nullptr;
    std::string _defaultAdIconSprite;
    std::string _loadingAdIconSprite;
    engine::Color _defaultAdIconColor;
    float _recheckingTimer = 3.f;
    engine::Quaternion _adIconDefaultRotation;
    engine::RectTransform* _adIconRT = nullptr;
    bool _adAvailable = false;
    bool _canShowLoadingIcon = false;

private:
    bool _set = false;
    float _disabledAlphaFactor = 1.f;
};

}  // namespace Monetization::AdsManagement
