/*
 * Gives the ads and analytics code its shared enumerations and, for these and several SDK
 * enumerations, compile-time tables that pair members with names. The tables specialise
 * EnumTraits, whose entries the settings reader walks to list the accepted values. An enumeration
 * and its table are kept in step by hand: a new member needs a row and a larger array size.
 */
#pragma once
// Enumerations shared by the ads and analytics layers (32-bit, fixed values stored in data).
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "monetization/settings/EnumTraits.h"
#include "sdk/common/AdSdkEnums.h"

// Values run from 0 without gaps, so value and position agree. EventsTracker uses the position as
// an index into its per-type counters, so a new member needs room there.
enum class AdType : int32_t {
    Banner = 0,
    Mrec = 1,
    Interstitial = 2,
    Rewarded = 3,
    AppOpen = 4,
    NativeAd = 5
};

enum class BannerWidth : int32_t { Full = 0, Half = 1 };

// Ad kinds as SolarEngine counts them.
enum class SEAdType : int32_t {
    // Numbered differently from AdType: a rewarded ad is 1 here and 3 there, Mrec is 10 here and 1
    // there, so a cast between the two gives the wrong kind.
    Other = 0,
    Rewarded_Video_Ads = 1,
    Splash_Ads = 2,
    Interstitial_Ads = 3,
    Full_Screen_Videos = 4,
    Banner_Ads = 5,
    In_Feed_Ads = 6,
    Native_Video_Ads = 7,
    Playable_Ads = 8,
    Pre_movie_Ads = 9,
    Mrec = 10,
};

namespace Monetization::AdsManagement {

// AdsSetting stores one of these for each of the banner, mrec, interstitial and rewarded formats.
enum class AdSdkType : int32_t { Applovin = 0, Admob = 1 };

// Declared for revenue reporting; no operation takes it.
enum class PaidEventsSDKs : int32_t { Firebase = 1, SolarEngine = 2 };

}  // namespace Monetization::AdsManagement

namespace Monetization::EventsTracking {

// The configured analytics back-end type. `EventsTracker::SDKType` names this type; it lives
// here because the ads settings record stores it.
enum class SDKType : int32_t { None = 0, GameAnalytics = 1, GoogleAnalytics = 2 };

}  // namespace Monetization::EventsTracking

namespace Monetization {

// These strings reach analytics as ad types, so renaming one splits the reported data between the
// old and the new spelling.
template <>
struct EnumTraits<AdType> {
    static constexpr std::array<std::pair<AdType, std::string_view>, 6> entries{{
        {AdType::Banner, "Banner"},
        {AdType::Mrec, "Mrec"},
        {AdType::Interstitial, "Interstitial"},
        {AdType::Rewarded, "Rewarded"},
        {AdType::AppOpen, "AppOpen"},
        {AdType::NativeAd, "NativeAd"},
    }};
};

template <>
struct EnumTraits<BannerWidth> {
    static constexpr std::array<std::pair<BannerWidth, std::string_view>, 2> entries{{
        {BannerWidth::Full, "Full"},
        {BannerWidth::Half, "Half"},
    }};
};

template <>
struct EnumTraits<SEAdType> {
    // The array size must match the rows: an extra row does not compile, while a missing one
    // leaves a last entry holding value 0 and an empty name.
    static constexpr std::array<std::pair<SEAdType, std::string_view>, 11> entries{{
        {SEAdType::Other, "Other"},
        {SEAdType::Rewarded_Video_Ads, "Rewarded_Video_Ads"},
        {SEAdType::Splash_Ads, "Splash_Ads"},
        {SEAdType::Interstitial_Ads, "Interstitial_Ads"},
        {SEAdType::Full_Screen_Videos, "Full_Screen_Videos"},
        {SEAdType::Banner_Ads, "Banner_Ads"},
        {SEAdType::In_Feed_Ads, "In_Feed_Ads"},
        {SEAdType::Native_Video_Ads, "Native_Video_Ads"},
        {SEAdType::Playable_Ads, "Playable_Ads"},
        {SEAdType::Pre_movie_Ads, "Pre_movie_Ads"},
        {SEAdType::Mrec, "Mrec"},
    }};
};

template <>
struct EnumTraits<AdsManagement::AdSdkType> {
    using E = AdsManagement::AdSdkType;
    static constexpr std::array<std::pair<E, std::string_view>, 2> entries{{
        {E::Applovin, "Applovin"},
        {E::Admob, "Admob"},
    }};
};

template <>
struct EnumTraits<AdsManagement::PaidEventsSDKs> {
    using E = AdsManagement::PaidEventsSDKs;
    // The values start at 1, so value and position differ: Firebase has value 1 but position 0.
    static constexpr std::array<std::pair<E, std::string_view>, 2> entries{{
        {E::Firebase, "Firebase"},
        {E::SolarEngine, "SolarEngine"},
    }};
};

template <>
struct EnumTraits<EventsTracking::SDKType> {
    using E = EventsTracking::SDKType;
    static constexpr std::array<std::pair<E, std::string_view>, 3> entries{{
        {E::None, "None"},
        {E::GameAnalytics, "GameAnalytics"},
        {E::GoogleAnalytics, "GoogleAnalytics"},
    }};
};

// The table is a separate specialisation, so an SDK's own enumeration can be described without
// changing the SDK's header.
template <>
struct EnumTraits<sdk::admob::AdPosition> {
    using E = sdk::admob::AdPosition;
    static constexpr std::array<std::pair<E, std::string_view>, 7> entries{{
        {E::Top, "Top"},
        {E::Bottom, "Bottom"},
        {E::TopLeft, "TopLeft"},
        {E::TopRight, "TopRight"},
        {E::BottomLeft, "BottomLeft"},
        {E::BottomRight, "BottomRight"},
        {E::Center, "Center"},
    }};
};

namespace detail {
// One row list for two AppLovin enumerations that share these nine member names. E:: picks the
// enumerator of whichever type is asked for, and a type lacking one of the names fails to compile.
template <class E>
constexpr std::array<std::pair<E, std::string_view>, 9> MaxPositions() {
    return {{
        {E::TopLeft, "TopLeft"},
        {E::TopCenter, "TopCenter"},
        {E::TopRight, "TopRight"},
        {E::Centered, "Centered"},
        {E::CenterLeft, "CenterLeft"},
        {E::CenterRight, "CenterRight"},
        {E::BottomLeft, "BottomLeft"},
        {E::BottomCenter, "BottomCenter"},
        {E::BottomRight, "BottomRight"},
    }};
}
}  // namespace detail

template <>
struct EnumTraits<sdk::applovin::BannerPosition> {
    static constexpr auto entries = detail::MaxPositions<sdk::applovin::BannerPosition>();
};

template <>
struct EnumTraits<sdk::applovin::AdViewPosition> {
    static constexpr auto entries = detail::MaxPositions<sdk::applovin::AdViewPosition>();
};

template <>
struct EnumTraits<sdk::ump::DebugGeography> {
    using E = sdk::ump::DebugGeography;
    static constexpr std::array<std::pair<E, std::string_view>, 3> entries{{
        {E::Disabled, "Disabled"},
        {E::EEA, "EEA"},
        {E::NotEEA, "NotEEA"},
    }};
};

}  // namespace Monetization
