#pragma once
// Enumerations of the ad SDKs that the game stores in its ads settings. The stand-in SDKs
// (sdk/admob, sdk/applovin, sdk/ump) use these same types; values are the SDKs' own and are
// stored as numbers in authored data.
#include <cstdint>

namespace sdk::admob {

enum class AdPosition : int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

}  // namespace sdk::admob

namespace sdk::applovin {

enum class BannerPosition : int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

// MREC positions: the same members as BannerPosition, a separate type as in the SDK.
enum class AdViewPosition : int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

}  // namespace sdk::applovin

namespace sdk::ump {

enum class DebugGeography : int32_t {
    Disabled = 0,
    EEA = 1,
    NotEEA = 2,
};

}  // namespace sdk::ump
