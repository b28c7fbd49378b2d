#pragma once
// The full-screen ads of the simulated AdMob SDK: interstitial, rewarded and app-open.
//
// As in the real SDK: a loaded ad is used once (CanShowAd is false after Show); an app-open ad
// expires appOpenExpiryHours (4) after loading; a show that cannot happen (ad already shown,
// expired, or another full-screen ad up) raises OnAdFullScreenContentFailed. An ad that shows
// pauses the application while it is up (sdk::sim::AdScreen). Every event and load callback
// is raised on the SDK's thread.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/admob/AdMobTypes.h"
#include "sdk/common/Event.h"

namespace sdk::sim {
enum class SurfaceKind;
}

namespace sdk::admob {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    bool CanShowAd() const;
    void Destroy();
    ResponseInfo GetResponseInfo() const;
    const std::string& GetAdUnitID() const { return unit_; }
    // Real seconds since the ad loaded.
    double AgeSeconds() const;

    sdk::Event<> OnAdFullScreenContentOpened;
    sdk::Event<> OnAdFullScreenContentClosed;
    sdk::Event<const AdError&> OnAdFullScreenContentFailed;
    sdk::Event<const AdValue&> OnAdPaid;
    sdk::Event<> OnAdClicked;
    sdk::Event<> OnAdImpressionRecorded;

protected:
    FullScreenAd(std::string unit, sim::SurfaceKind kind, std::string kindName);
    void ShowAd(std::function<void(const Reward&)> onReward);
    // The load every kind shares: the callback gets the ad or the error on the SDK's thread.
    static void LoadAd(std::shared_ptr<FullScreenAd> ad,
                       std::function<void(std::optional<LoadAdError>)> done);

private:
    bool Destroyed() const;
    std::optional<AdError> ShowError() const;
    void Fail(const AdError& error);

    mutable std::mutex mutex_;
    std::string unit_;
    sim::SurfaceKind kind_;
    std::string kindName_;  // "interstitial", "rewarded", "appOpen"
    ResponseInfo response_;
    double loadedAt_ = 0;
    bool shown_ = false;
    bool destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show();

private:
    explicit InterstitialAd(std::string unit);
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    // userRewardEarnedCallback runs on the SDK's thread when the viewer has earned the reward.
    void Show(std::function<void(const Reward&)> userRewardEarnedCallback);

private:
    explicit RewardedAd(std::string unit);
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show();
    bool IsExpired() const;

private:
    explicit AppOpenAd(std::string unit);
};

}  // namespace sdk::admob
