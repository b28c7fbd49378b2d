#pragma once
// While its object is enabled: shows the large MREC ad (at the top or the bottom) and/or hides
// the banner with its background; undoes that when disabled.
#include "engine/core/Behaviour.h"

namespace engine {
class Image;
}

class AddCaller : public engine::MonoBehaviour {
public:
    engine::Image* bannerBackground = nullptr;  // the image behind the banner area
    bool showBigBanner = false;
    bool hideBanner = false;
    bool BigBannerTopPosition = false;

    void OnEnable() override;
    void OnDisable() override;
};
