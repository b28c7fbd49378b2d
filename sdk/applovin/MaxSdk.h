#pragma once
// The simulated AppLovin MAX SDK.
//
// Events are delivered on the main thread in the next frame the game runs (the plugin queues
// them for the engine's frame), so no event arrives while the application is paused. Behaviour
// comes from the "applovin" section of data/sdk_sim.json: start-up time (the SDK starts only
// with an SDK key), load times and fill rates per ad unit, the names of the networks that fill,
// paid values and the full-screen viewing. As in MAX: a load of an ad that is loading or ready
// does nothing; a full-screen ad is used once; showing one that is not ready, or while another
// is up, raises OnAdDisplayFailedEvent; banners and MRECs show only after ShowBanner/ShowMRec.
#include <string>
#include <vector>

#include "sdk/common/AdSdkEnums.h"
#include "sdk/common/Event.h"

namespace sdk::applovin {

enum class MaxErrorCode : int {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
    AdDisplayFailed = -4205,
};

class MaxSdkBase {
public:
    struct AdInfo {
        std::string AdUnitIdentifier;
        std::string AdFormat;  // BANNER, MREC, INTER, REWARDED
        std::string NetworkName;
        std::string NetworkPlacement;
        std::string Placement;
        std::string CreativeIdentifier;
        double Revenue = 0;  // US dollars for this impression; -1 before one is paid
        std::string RevenuePrecision;
        std::string ToString() const;
    };
    struct ErrorInfo {
        MaxErrorCode Code = MaxErrorCode::Unspecified;
        std::string Message;
        int MediatedNetworkErrorCode = 0;
        std::string MediatedNetworkErrorMessage;
        std::string AdLoadFailureInfo;
        std::string ToString() const;
    };
    struct Reward {
        std::string Label;
        int Amount = 0;
    };
    struct SdkConfiguration {
        bool IsSuccessfullyInitialized = false;
        std::string CountryCode;
    };
    struct Color {
        float r = 0, g = 0, b = 0, a = 0;
    };
};

class MaxSdk : public MaxSdkBase {
public:
    static void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids);
    static void SetSdkKey(const std::string& key);
    static void InitializeSdk();
    static bool IsInitialized();

    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    static void LoadBanner(const std::string& adUnitId);
    static void SetBannerBackgroundColor(const std::string& adUnitId, Color color);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static void DestroyBanner(const std::string& adUnitId);
    static void UpdateBannerPosition(const std::string& adUnitId, BannerPosition position);

    static void CreateMRec(const std::string& adUnitId, AdViewPosition position);
    // x, y: density-independent pixels from the safe area's top left to the MREC's top left.
    static void CreateMRec(const std::string& adUnitId, float x, float y);
    static void LoadMRec(const std::string& adUnitId);
    static void ShowMRec(const std::string& adUnitId);
    static void HideMRec(const std::string& adUnitId);
    static void DestroyMRec(const std::string& adUnitId);
    static void UpdateMRecPosition(const std::string& adUnitId, AdViewPosition position);

    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId);

    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId);

    // For tests and tools: the surface id of a banner or MREC view on sdk::sim::AdScreen (0 if
    // none), and whether the SDK key was given (the key itself is never exposed or logged).
    static uint64_t SurfaceIdOf(const std::string& adUnitId);
    static bool HasSdkKey();
};

class MaxSdkUtils {
public:
    static float GetScreenDensity();
};

// The SDK's events. Handlers stay subscribed until removed; a fresh process state
// (StaticReset) clears them.
struct MaxSdkCallbacks {
    using AdEvent = sdk::Event<const std::string&, const MaxSdkBase::AdInfo&>;
    using ErrorEvent = sdk::Event<const std::string&, const MaxSdkBase::ErrorInfo&>;
    using DisplayErrorEvent =
        sdk::Event<const std::string&, const MaxSdkBase::ErrorInfo&, const MaxSdkBase::AdInfo&>;
    using RewardEvent =
        sdk::Event<const std::string&, const MaxSdkBase::Reward&, const MaxSdkBase::AdInfo&>;

    static inline sdk::Event<const MaxSdkBase::SdkConfiguration&> OnSdkInitializedEvent;

    struct Banner {
        static inline AdEvent OnAdLoadedEvent;
        static inline ErrorEvent OnAdLoadFailedEvent;
        static inline AdEvent OnAdClickedEvent;
        static inline AdEvent OnAdRevenuePaidEvent;
        static inline AdEvent OnAdExpandedEvent;
        static inline AdEvent OnAdCollapsedEvent;
    };
    struct MRec {
        static inline AdEvent OnAdLoadedEvent;
        static inline ErrorEvent OnAdLoadFailedEvent;
        static inline AdEvent OnAdClickedEvent;
        static inline AdEvent OnAdRevenuePaidEvent;
        static inline AdEvent OnAdExpandedEvent;
        static inline AdEvent OnAdCollapsedEvent;
    };
    struct Interstitial {
        static inline AdEvent OnAdLoadedEvent;
        static inline ErrorEvent OnAdLoadFailedEvent;
        static inline AdEvent OnAdDisplayedEvent;
        static inline DisplayErrorEvent OnAdDisplayFailedEvent;
        static inline AdEvent OnAdClickedEvent;
        static inline AdEvent OnAdHiddenEvent;
        static inline AdEvent OnAdRevenuePaidEvent;
    };
    struct Rewarded {
        static inline AdEvent OnAdLoadedEvent;
        static inline ErrorEvent OnAdLoadFailedEvent;
        static inline AdEvent OnAdDisplayedEvent;
        static inline DisplayErrorEvent OnAdDisplayFailedEvent;
        static inline AdEvent OnAdClickedEvent;
        static inline AdEvent OnAdHiddenEvent;
        static inline AdEvent OnAdRevenuePaidEvent;
        static inline RewardEvent OnAdReceivedRewardEvent;
    };

    // Removes every handler (process statics reset).
    static void ClearAll();
};

}  // namespace sdk::applovin
