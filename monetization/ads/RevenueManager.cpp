/*
 * Converts an impression from either network into tracker, Firebase and SolarEngine reports. The
 * plain methods tell the tracker first and go on to Firebase only if it has initialized; the _SE
 * methods send to SolarEngine alone. A caller that wants all three reports therefore has to call
 * both methods of a network's pair.
 */
#include "monetization/ads/RevenueManager.h"

#include <string>
#include <vector>

#include "monetization/ads/MainThreadCheck.h"
#include "monetization/events/EventsTracker.h"
#include "monetization/events/FirebaseManager.h"
#include "monetization/events/Qv_Extensions.h"
#include "monetization/settings/EnumTraits.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/solarengine/SolarEngine.h"

namespace Monetization::AdsManagement {
namespace {

using sdk::firebase::Parameter;

// "[ad_platform: Admob, ad_source: Simple Admob, ...]", the parameters as the log shows them.
std::string ParametersText(const std::vector<Parameter>& parameters) {
    std::string out = "[";
    for (const auto& p : parameters) {
        // A size above 1 means something already follows the bracket, so the first parameter gets
        // no separator.
        if (out.size() > 1) out += ", ";
        out += p.name() + ": ";
        std::visit(
            [&out](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Strings are appended as they are; the other value types go through the tracker's
                // own text conversion.
                if constexpr (std::is_same_v<T, std::string>)
                    out += v;
                else
                    out += EventsTracking::ValueText(EventsTracking::ParamValue(v));
            },
            p.value());
    }
    return out + "]";
}

// Without a live tracker this status is dropped, but the caller still goes on to its Firebase
// event.
void Track(double revenue, AdType type, const std::string& network, const std::string& unit) {
    if (auto* t = EventsTracking::EventsTracker::Instance)
        t->TrackAdImpressionStatus(::AdsImpressionStatusType::Complete, type, revenue, network,
                                   unit);
}

// Needs both a live tracker and its flag. Records that arrive earlier are dropped, not queued.
bool SolarEngineReady() {
    auto* t = EventsTracking::EventsTracker::Instance;
    return t && t->SolarEngineInitialized;
}

void SendFirebase(std::vector<Parameter> parameters) {
    sdk::firebase::FirebaseAnalytics::LogEvent(RevenueManager::RevenueEventName(), parameters);
    Qv_Extensions::LogDebug("Ad" + ParametersText(parameters));
}

}  // namespace

const char* RevenueManager::RevenueEventName() {
    return Qv_Extensions::IOSPlatform ? "paid_ad_impression" : "ad_impression";
}

void RevenueManager::ReportRevenue_Admob(const sdk::admob::AdValue& admobAd,
                                         const AdmobImpressionData& data) {
    RequireMainThread("RevenueManager::ReportRevenue_Admob");
    // In 32-bit floats, then widened: the reported value keeps that rounding.
    const float value32 = static_cast<float>(admobAd.Value) / 1000000.0f;
    // For example, 10000 micro-units become 0.01 as a float, which widens to about 0.0099999998.
    // The tracker and Firebase both get this same number.
    const double revenue = static_cast<double>(value32);
    // The tracker's network name has an underscore, while the Firebase source below has a space,
    // so the two texts do not match when compared.
    Track(revenue, data.adType, "Simple_Admob", data.adUnit);
    // The tracker has been told by now, so an uninitialized Firebase loses only its own event.
    if (!FirebaseManager::hasInitialized) return;
    SendFirebase({
        Parameter("ad_platform", "Admob"),
        Parameter("ad_source", "Simple Admob"),
        Parameter("ad_unit_name", data.adUnit),
        Parameter("ad_format", "Admob_" + std::string(EnumName(data.adType))),
        Parameter("value", revenue),
        Parameter("currency", admobAd.CurrencyCode),
    });
}

void RevenueManager::ReportRevenue_Applovin(const sdk::applovin::MaxSdkBase::AdInfo& maxAd,
                                            AdType adType) {
    RequireMainThread("RevenueManager::ReportRevenue_Applovin");
    // Already in whole currency units, so unlike the AdMob value it is neither divided nor
    // narrowed to a float.
    const double revenue = maxAd.Revenue;
    Track(revenue, adType, maxAd.NetworkName, maxAd.AdUnitIdentifier);
    if (!FirebaseManager::hasInitialized) return;
    SendFirebase({
        Parameter("ad_platform", "AppLovin"),
        Parameter("ad_source", maxAd.NetworkName),
        Parameter("ad_unit_name", maxAd.AdUnitIdentifier),
        Parameter("ad_format", "Applovin_" + std::string(EnumName(adType))),
        Parameter("value", revenue),
        Parameter("currency", "USD"),
    });
}

void RevenueManager::ReportRevenue_AdMob_SE(const sdk::admob::AdValue& admobAd, SEAdType format,
                                            const AdmobImpressionData& data) {
    RequireMainThread("RevenueManager::ReportRevenue_AdMob_SE");
    if (!SolarEngineReady()) return;
    sdk::solarengine::AppImpressionAttributes a;
    a.ad_platform = "admob";
    a.mediation_platform = "admob";
    a.ad_id = data.adUnit;
    // The enum's number is what gets sent, so renumbering SEAdType would change the meaning of
    // reported data.
    a.ad_type = static_cast<int32_t>(format);
    // Micro-units per impression / 1000 = currency units per thousand impressions.
    a.ad_ecpm = static_cast<double>(admobAd.Value) / 1000.0;
    a.currency_type = admobAd.CurrencyCode;
    a.is_rendered = true;
    sdk::solarengine::Analytics::trackIAI(a);
}

void RevenueManager::ReportRevenue_Applovin_SE(const sdk::applovin::MaxSdkBase::AdInfo& maxAd,
                                               SEAdType format) {
    RequireMainThread("RevenueManager::ReportRevenue_Applovin_SE");
    if (!SolarEngineReady()) return;
    sdk::solarengine::AppImpressionAttributes a;
    // The network that served the ad is the platform here and MAX the mediator, whereas the AdMob
    // record names admob for both.
    a.ad_platform = maxAd.NetworkName;
    a.mediation_platform = "max";
    a.ad_id = maxAd.AdUnitIdentifier;
    a.ad_type = static_cast<int32_t>(format);
    // Revenue is for one impression, so 1000 times it is the revenue per thousand: 0.0025 becomes
    // 2.5.
    a.ad_ecpm = maxAd.Revenue * 1000.0;
    a.currency_type = "USD";
    a.is_rendered = true;
    sdk::solarengine::Analytics::trackIAI(a);
}

}  // namespace Monetization::AdsManagement
