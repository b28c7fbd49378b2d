#pragma once
// A banner view of the simulated AdMob SDK (also the MREC, a 300 x 250 banner view).
//
// As in the real SDK: the view is on screen as soon as an ad has loaded, unless Hide() was
// called; a paid impression is counted the first frame an ad is visible after each load; a tap
// opens the ad's landing page (full-screen content opened, then closed when the viewer
// returns). A request with the extra "collapsible" ("bottom" or "top") loads a collapsible
// banner, which appears expanded and collapses by its control (or by itself after
// collapseSeconds in runs without a viewer). Every event is raised on the SDK's thread.
#include <memory>
#include <string>

#include "sdk/admob/AdMobTypes.h"
#include "sdk/common/Event.h"

namespace sdk::admob {

namespace detail {
struct BannerState;
}

class BannerView {
    // First, so the event references below can bind to it.
    std::shared_ptr<detail::BannerState> s_;

public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();  // destroys the view if Destroy was not called
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    void SetPosition(AdPosition position);
    std::string GetAdUnitID() const;
    AdSize GetAdSize() const;
    ResponseInfo GetResponseInfo() const;

    sdk::Event<>& OnBannerAdLoaded;
    sdk::Event<const LoadAdError&>& OnBannerAdLoadFailed;
    sdk::Event<>& OnAdFullScreenContentOpened;
    sdk::Event<>& OnAdFullScreenContentClosed;
    sdk::Event<const AdValue&>& OnAdPaid;
    sdk::Event<>& OnAdClicked;
    sdk::Event<>& OnAdImpressionRecorded;

    // For tests and tools: the view's surface id on sdk::sim::AdScreen, whether it shows an ad.
    uint64_t SurfaceId() const;
    bool IsShowingAd() const;
};

}  // namespace sdk::admob
