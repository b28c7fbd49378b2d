#pragma once
// The authored ads configuration record (data/ads_settings.json), read by the ads facade and
// the analytics layer. Defaults are those of a freshly created record; the authored file
// overrides them. The facade and game code write some fields at run time (interstitialGap,
// PlayIdleInterstital, the positions and the four network choices); such changes last for the
// run, and every facade copy shares the one record, so it is owned outside the facade.
//
// maxSDKKey is a credential: nothing in the game logs it, and the loader never echoes it in
// an error. The environment variable MORPHWAY_MAX_SDK_KEY, when set, overrides the file, so a
// shipped data file need not hold the key.
#include <cstdint>
#include <string>
#include <vector>

#include "monetization/settings/AdsEnums.h"
#include "sdk/common/AdSdkEnums.h"

namespace Monetization::AdsManagement {

struct AdsSetting {
    // AdMob ad unit ids, tried in order.
    std::vector<std::string> bannerIds;
    std::vector<std::string> mrecIds;
    std::vector<std::string> interstitialIds;
    std::vector<std::string> rewardedIds;
    std::vector<std::string> appOpenIds;

    std::string maxSDKKey;  // never logged
    std::string maxBanner;
    std::string maxInterstitial;
    std::string maxRewarded;
    std::string maxMrecId;
    std::vector<std::string> maxTestGoogleAdvIds;  // MAX test devices, used with testAds

    BannerWidth admobBannerSize = BannerWidth::Full;  // Full = screen width, Half = 320
    sdk::admob::AdPosition admobBannerPos = sdk::admob::AdPosition::Bottom;
    sdk::admob::AdPosition admobMrecPos = sdk::admob::AdPosition::BottomLeft;
    sdk::applovin::BannerPosition applovinBannerPos = sdk::applovin::BannerPosition::BottomCenter;
    sdk::applovin::AdViewPosition applovinMrecPos = sdk::applovin::AdViewPosition::BottomCenter;
    bool useCustomApplovinMrecPos = false;
    float screenRectPointX = 0.5f;  // fractions of the screen for the custom MAX MREC point
    float screenRectPointY = 1.0f;

    bool debugLogs = false;         // ads layer diagnostic lines (Qv_Extensions::LogDebug/LogError)
    bool showDebugOnToast = false;  // also each LogDebug line as a toast

    int32_t interstitialGap = 0;  // seconds between interstitials
    int32_t IdleAdTime = 0;       // seconds without a touch before an idle interstitial
    float AdsCheckingTime = 4.f;  // seconds between rewarded re-checks
    bool PlayIdleInterstital = false;
    bool showMediationOn2Gb = false;
    bool autoplayInterstitial = false;
    bool showAppOpenOnLoad = false;
    bool showBannerOnLoad = false;
    bool testAds = false;
    bool AllowtoCheckRewardedad = true;
    bool blockInterstitials = false;
    bool blockBanner = false;

    AdSdkType bannerAdSdkType = AdSdkType::Applovin;
    bool useAdmobCollapsableBanner = false;
    AdSdkType mrecAdSdkType = AdSdkType::Applovin;
    AdSdkType interstitialAdPriority = AdSdkType::Applovin;
    AdSdkType rewardedAdPriority = AdSdkType::Applovin;

    bool showConsentMsg = false;
    bool tagForUnderAgeOfConsent = false;
    sdk::ump::DebugGeography debugGeography = sdk::ump::DebugGeography::Disabled;

    EventsTracking::SDKType eventsSdkType = EventsTracking::SDKType::None;
    bool showLogsOnEditor = false;
    bool showLogsOnDevice = false;
    bool showLogsOnAndroidToast = false;

    // Preference keys handed to the events tracker.
    std::string userCashPref = "UserCash";
    std::string soundSettingsPref = "SoundToggle";
    std::string musicSettingPref = "MusicToggle";
    std::string hapticSettingPref = "HapticsToggle";
    std::string userLevPref = "Level";

    std::string adLoadingIcon;  // sprite name shown on rewarded buttons while no ad is ready

    bool UseSolarEngine = false;
    std::string SolorEnginAppKey;

    // Sets the banner and MREC networks and both priorities (not useAdmobCollapsableBanner).
    void OverrideAllPrioritiesTo(AdSdkType prioritySdk);
};

struct AdsSettingLoadResult {
    bool ok = false;
    // "<file>: <JSON pointer>: <problem>", every problem found, in file order.
    std::vector<std::string> errors;
};

// Reads the record from a JSON object: every key is optional (a missing one keeps the default),
// an unknown key, a wrong type or an unknown enumeration value is an error. Enumerations may be
// written as their number or their member name. On failure `out` is left unchanged.
AdsSettingLoadResult LoadAdsSetting(const std::string& path, AdsSetting& out);
AdsSettingLoadResult ParseAdsSetting(const std::string& jsonText, const std::string& sourceName,
                                     AdsSetting& out);

}  // namespace Monetization::AdsManagement
