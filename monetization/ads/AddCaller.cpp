/*
 * Asks the live AdsManager for banner and MREC changes when this component is enabled, and makes
 * the opposite requests when it is disabled. Both handlers return at once without a facade. The
 * two flags are handled independently, so with both set their steps run one after the other.
 */
#include "monetization/ads/AddCaller.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "monetization/ads/AdsManager.h"

using Monetization::AdsManagement::AdsManager;

namespace {
void SetBackground(engine::Image* background, bool active) {
    if (background) background->gameObject()->SetActive(active);
}
}  // namespace

void AddCaller::OnEnable() {
    AdsManager* ads = AdsManager::Instance;
    if (!ads) return;
    if (showBigBanner) {
        // A bottom MREC takes the banner's place, so the banner goes first; a top one leaves it to
        // hideBanner.
        if (!BigBannerTopPosition) {
            ads->HideBanner();
            SetBackground(bannerBackground, false);
        }
        ads->ShowMrec();
        if (BigBannerTopPosition)
            ads->RepositionMrec(sdk::admob::AdPosition::Top,
                                sdk::applovin::AdViewPosition::TopCenter);
        else
            ads->RepositionMrec(sdk::admob::AdPosition::Bottom,
                                sdk::applovin::AdViewPosition::BottomCenter);
    }
    if (hideBanner) {
        SetBackground(bannerBackground, false);
        ads->HideBanner();
    }
}

void AddCaller::OnDisable() {
    AdsManager* ads = AdsManager::Instance;
    if (!ads) return;
    if (showBigBanner) {
        // HideMrec can itself show the banner again, so its background returns here too.
        ads->HideMrec();
        SetBackground(bannerBackground, true);
    }
    if (hideBanner) {
        SetBackground(bannerBackground, true);
        ads->ShowBanner();
        ads->RepositionBanner(sdk::admob::AdPosition::Bottom,
                              sdk::applovin::BannerPosition::BottomCenter);
    }
}
