#pragma once
// The loading-icon decoration of a rewarded-ad button that shows the loading icon from the
// start, checking every 2.5 s (see AdIconDecoration).
#include "monetization/ads/AdIconDecoration.h"

class QV_RewardedButton : public Monetization::AdsManagement::AdIconDecoration {
public:
    QV_RewardedButton() : AdIconDecoration(2.5f, false, 0.5f) {}

    // Uses `icon` as the ad icon from now on: its rect, and its colour as the default colour;
    // the default image stays the one taken at start.
    void AdIconUpdate(engine::Image* icon);
};
