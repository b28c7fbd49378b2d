/*
 * Ties the button's click to the icon decoration: a press allows the loading icon and checks
 * availability at once.
 */
#include "monetization/ads/RewardedAdButton.h"

#include "engine/ui/Button.h"

namespace Monetization::AdsManagement {

void RewardedAdButton::OnEnable() {
    // Enabling again must not add a second listener.
    if (!_listening) {
        _listening = true;
        if (auto* button = GetComponent<engine::Button>())
            button->onClick.AddListener([this] { EnableAdLoadingIcon(); });
    }
    AdIconDecoration::OnEnable();
}

void RewardedAdButton::EnableAdLoadingIcon() {
    _canShowLoadingIcon = true;
    CheckAvailability();
}

}  // namespace Monetization::AdsManagement
