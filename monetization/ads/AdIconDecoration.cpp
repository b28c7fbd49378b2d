/*
 * Swaps a button's ad icon between its own look and a spinning loading icon as rewarded ads come
 * and go. OnEnable records the icon's look once and makes the first check; Update repeats the
 * check on a timer and turns the icon in between. CheckAvailability decides through _adAvailable
 * which look applies, and RestoreIcon writes back what OnEnable recorded.
 */
#include "monetization/ads/AdIconDecoration.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/events/Qv_Extensions.h"

namespace Monetization::AdsManagement {

// With needsClick the flag starts false, and both the checks and the spinning return early until
// it is set.
AdIconDecoration::AdIconDecoration(float defaultRecheckingTime, bool needsClick,
                                   float disabledAlphaFactor)
    : recheckingTime(defaultRecheckingTime),
      _canShowLoadingIcon(!needsClick),
      _disabledAlphaFactor(disabledAlphaFactor) {}

bool AdIconDecoration::showingLoadingIcon() const {
    return adIconImage && !_adAvailable && _set && adIconImage->sprite == _loadingAdIconSprite &&
           adIconImage->color == loadingIconColor;
}

void AdIconDecoration::OnEnable() {
    // A second pass could record the loading icon as the default and would flip a negated angle
    // back, 10 to -10 to 10.
    if (_set) return;
    _set = true;
    _button = GetComponent<engine::Button>();
    if (adIconImage) {
        _defaultAdIconColor = adIconImage->color;
        _defaultAdIconSprite = adIconImage->sprite;
        _adIconDefaultRotation = adIconImage->transform()->localRotation();
        _adIconRT = adIconImage->rectTransform();
        adIconImage->preserveAspect = true;
    }
    _recheckingTimer = recheckingTime;
    if (AdsManager::Instance && AdsManager::Instance->adsSettings)
        _loadingAdIconSprite = AdsManager::Instance->adsSettings->adLoadingIcon;
    CheckAvailability();
    if (useSameColor) loadingIconColor = _defaultAdIconColor;
    if (clockWiseLoadingIconRotation) loadingAdRotationAngle = -loadingAdRotationAngle;
    if (_button) {
        const engine::Color c = _button->colors.normalColor;
        engine::ColorBlock block;
        block.normalColor = c;
        block.highlightedColor = c;
        // The states differ from the normal colour in alpha alone: a normal alpha of 1 is 0.8 when
        // pressed.
        block.pressedColor = {c.r, c.g, c.b, c.a * 0.8f};
        block.selectedColor = c;
        block.disabledColor = {c.r, c.g, c.b, c.a * _disabledAlphaFactor};
        block.colorMultiplier = 1.f;
        block.fadeDuration = 0.1f;
        _button->colors = block;
    }
}

void AdIconDecoration::CheckAvailability() {
    if (!AdsManager::CanCheckAdButtonAdAvailability || !_canShowLoadingIcon) return;
    _adAvailable = Qv_Extensions::InternetAvailable() && AdsManager::Instance &&
                   AdsManager::Instance->RewardedAdAvailable();
    if (_adAvailable)
        RestoreIcon();
    else
        ShowLoadingIcon();
}

void AdIconDecoration::ShowLoadingIcon() {
    if (!adIconImage) return;
    adIconImage->sprite = _loadingAdIconSprite;
    adIconImage->color = loadingIconColor;
}

void AdIconDecoration::RestoreIcon() {
    if (!adIconImage) return;
    adIconImage->sprite = _defaultAdIconSprite;
    adIconImage->color = _defaultAdIconColor;
    // Spinning has left the icon at some angle, so its rotation must be put back too.
    adIconImage->transform()->SetLocalRotation(_adIconDefaultRotation);
}

void AdIconDecoration::Update() {
    if (!_canShowLoadingIcon) return;
    _recheckingTimer -= engine::Time::deltaTime();
    if (_recheckingTimer <= 0.f) {
        _recheckingTimer = recheckingTime;
        CheckAvailability();
    }
    if (!_adAvailable && adIconImage) {
        // Written again every frame, so a colour changed after the last check, as useSameColor
        // does in OnEnable, still shows.
        ShowLoadingIcon();
        adIconImage->transform()->Rotate({0.f, 0.f, loadingAdRotationAngle});
    }
}

}  // namespace Monetization::AdsManagement
