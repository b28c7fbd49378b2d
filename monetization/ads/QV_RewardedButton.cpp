/*
 * Points the decoration at another icon, which then keeps its aspect ratio; null changes nothing.
 */
#include "monetization/ads/QV_RewardedButton.h"

#include "engine/ui/Image.h"

void QV_RewardedButton::AdIconUpdate(engine::Image* icon) {
    if (!icon) return;
    adIconImage = icon;
    _adIconRT = icon->rectTransform();
    _defaultAdIconColor = icon->color;
    icon->preserveAspect = true;
}
