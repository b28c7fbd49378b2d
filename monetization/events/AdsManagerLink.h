#pragma once
// What the analytics utilities need of the ads facade, which sits above them and so cannot be
// included here: the live AdsManager's settings record and its ads-removed flag. AdsManager
// sets both when it becomes the live instance and clears them when it is destroyed; while
// they are unset, diagnostic logging is off and SolarEngine counts as not used.
#include <functional>

#include "monetization/settings/AdsSetting.h"

namespace Monetization {

struct AdsManagerLink {
    // AdsManager.Instance->adsSettings; null while there is no live facade.
    static inline AdsManagement::AdsSetting* settings = nullptr;
    // Writes AdsManager.AdsRemoved.
    static inline std::function<void(bool)> setAdsRemoved;
};

}  // namespace Monetization
