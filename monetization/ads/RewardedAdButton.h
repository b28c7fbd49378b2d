#pragma once
// The loading-icon decoration of a rewarded-ad button (see AdIconDecoration). It shows the
// loading icon only after the button has been pressed once, and then checks every frame
// (recheckingTime 0).
#include "monetization/ads/AdIconDecoration.h"

namespace Monetization::AdsManagement {

class RewardedAdButton : public AdIconDecoration {
public:
    RewardedAdButton() : AdIconDecoration(0.f, true, 1.f) {}

    // Added to the button's click listeners when first enabled.
    void EnableAdLoadingIcon();
    bool canShowLoadingIcon() const { return _canShowLoadingIcon; }

    void OnEnable() override;

private:
    bool _listening = false;
};

}  // namespace Monetization::AdsManagement
