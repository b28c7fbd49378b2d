#pragma once
// Turns every paid impression an ad network reports into three reports: the tracker's
// `Complete` impression status (which also counts the ad as shown), an ad revenue event sent
// straight to Firebase Analytics, and an ad impression record sent straight to SolarEngine.
// Main thread; nothing is stored.
#include "monetization/ads/AdmobImpressionData.h"
#include "monetization/settings/AdsEnums.h"
#include "sdk/admob/AdMobTypes.h"
#include "sdk/applovin/MaxSdk.h"

namespace Monetization::AdsManagement {

class RevenueManager {
public:
    // AdMob's value is in micro-units of its currency.
    static void ReportRevenue_Admob(const sdk::admob::AdValue& admobAd,
                                    const AdmobImpressionData& data);
    static void ReportRevenue_AdMob_SE(const sdk::admob::AdValue& admobAd, SEAdType format,
                                       const AdmobImpressionData& data);
    // MAX's revenue is in US dollars.
    static void ReportRevenue_Applovin(const sdk::applovin::MaxSdkBase::AdInfo& maxAd,
                                       AdType adType);
    static void ReportRevenue_Applovin_SE(const sdk::applovin::MaxSdkBase::AdInfo& maxAd,
                                          SEAdType format);

    // The Firebase event name on this platform: "ad_impression" (Android).
    static const char* RevenueEventName();
};

}  // namespace Monetization::AdsManagement
