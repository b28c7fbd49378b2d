/*
 * Defines the integer enumerations that describe analytics events and pairs each enumerator with
 * its own spelling as text. Every enumeration here, plus the progression status borrowed from the
 * GameAnalytics SDK, has an EnumTraits specialisation whose constexpr entries array holds the
 * value and text pairs. The compiler does not tie an enumeration to its table, so a new enumerator
 * has to be added in both places. Everything is fixed at compile time, and there is no run-time
 * state or call order to respect.
 */
#pragma once
// Enumerations the event builders take (32-bit, fixed values), with their member tables.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "monetization/settings/AdsEnums.h"
#include "monetization/settings/EnumTraits.h"
#include "sdk/gameanalytics/GameAnalytics.h"

namespace Monetization::EventsTracking {

// EventsTracker sizes its offer counters with EnumCount of this type and finds a slot through
// EnumIndex. Undefined is the default item of a transaction that buys nothing.
enum class PurchasableGameItemType : int32_t {
    Undefined = 0,
    VehicleUpgrade = 1,
    VehicleUnlock = 2,
    PowerUpExample = 3,
    CashMultiplier = 4,
};

// CashMultiplier is 2 here but 4 in PurchasableGameItemType. The enums are scoped, so the two
// cannot be mixed up in code, yet their texts are identical.
enum class GameEarningSource : int32_t { None = 0, IdleIncomeExample = 1, CashMultiplier = 2 };

// There is no "none" member: a zero-initialised value reads as Character.
enum class PurchasableGameItemCategory : int32_t { Character = 0, Weapon = 1 };

// RewardedAd, the zero value, is also the default source in the tracker's purchase and unlock
// builders.
enum class GameItemPurchaseSources : int32_t { RewardedAd = 0, Cash = 1, Diamonds = 2 };

// Values run from 0 to 10 without gaps. The ad steps are numbered between the opening and closing
// of a panel: 5 lies between 4 and 6, and 8 and 9 lie between 7 and 10.
enum class TutorialStepType : int32_t {
    None = 0,
    LevelStart = 1,
    InProgress = 2,
    LevelComplete = 3,
    ProgressionPanelShown = 4,
    AdRewardedShownEarlyDino = 5,
    ProgressionPanelClosed = 6,
    LevelCompletePanelShown = 7,
    AdRewardedShownMultiplier = 8,
    AdInterstitialShown = 9,
    LevelCompletePanelClosed = 10,
};

}  // namespace Monetization::EventsTracking

// Declared outside the namespaces, so its EnumTraits specialisation below names it without the
// EventsTracking prefix.
enum class AdsImpressionStatusType : int32_t {
    Load = 0,
    Show = 1,
    Click = 2,
    Close = 3,
    Complete = 4
};

enum class InteractionStatusType : int32_t { Shown = 0, Clicked = 1, Completed = 2 };

// Declared for the game; no builder takes them.
enum class LevelProgStatusType : int32_t { Start = 0, Win = 1, Failed = 2, Quit = 3, Retry = 4 };
// Level progression events take GAProgressionStatus instead.
enum class ProgressStatusType : int32_t { Started = 0, Completed = 1, Failed = 2 };

// GameAnalytics' own progression status.
using GAProgressionStatus = sdk::gameanalytics::GAProgressionStatus;

namespace Monetization {

#define MORPHWAY_ENUM_ENTRY(E, m)    \
    std::pair<E, std::string_view> { \
        E::m, #m                     \
    }

template <>
struct EnumTraits<EventsTracking::PurchasableGameItemType> {
    using E = EventsTracking::PurchasableGameItemType;
    // The array's length is deduced from the entries, so adding a line needs no count to be
    // updated.
    static constexpr std::array entries{
        MORPHWAY_ENUM_ENTRY(E, Undefined),      MORPHWAY_ENUM_ENTRY(E, VehicleUpgrade),
        MORPHWAY_ENUM_ENTRY(E, VehicleUnlock),  MORPHWAY_ENUM_ENTRY(E, PowerUpExample),
        MORPHWAY_ENUM_ENTRY(E, CashMultiplier),
    };
};

template <>
struct EnumTraits<EventsTracking::GameEarningSource> {
    using E = EventsTracking::GameEarningSource;
    static constexpr std::array entries{
        MORPHWAY_ENUM_ENTRY(E, None),
        MORPHWAY_ENUM_ENTRY(E, IdleIncomeExample),
        MORPHWAY_ENUM_ENTRY(E, CashMultiplier),
    };
};

template <>
struct EnumTraits<EventsTracking::PurchasableGameItemCategory> {
    using E = EventsTracking::PurchasableGameItemCategory;
    static constexpr std::array entries{
        MORPHWAY_ENUM_ENTRY(E, Character),
        MORPHWAY_ENUM_ENTRY(E, Weapon),
    };
};

template <>
struct EnumTraits<EventsTracking::GameItemPurchaseSources> {
    using E = EventsTracking::GameItemPurchaseSources;
    static constexpr std::array entries{
        MORPHWAY_ENUM_ENTRY(E, RewardedAd),
        MORPHWAY_ENUM_ENTRY(E, Cash),
        MORPHWAY_ENUM_ENTRY(E, Diamonds),
    };
};

template <>
struct EnumTraits<EventsTracking::TutorialStepType> {
    using E = EventsTracking::TutorialStepType;
    static constexpr std::array entries{
        MORPHWAY_ENUM_ENTRY(E, None),
        MORPHWAY_ENUM_ENTRY(E, LevelStart),
        MORPHWAY_ENUM_ENTRY(E, InProgress),
        MORPHWAY_ENUM_ENTRY(E, LevelComplete),
        MORPHWAY_ENUM_ENTRY(E, ProgressionPanelShown),
        MORPHWAY_ENUM_ENTRY(E, AdRewardedShownEarlyDino),
        MORPHWAY_ENUM_ENTRY(E, ProgressionPanelClosed),
        MORPHWAY_ENUM_ENTRY(E, LevelCompletePanelShown),
        MORPHWAY_ENUM_ENTRY(E, AdRewardedShownMultiplier),
        MORPHWAY_ENUM_ENTRY(E, AdInterstitialShown),
        MORPHWAY_ENUM_ENTRY(E, LevelCompletePanelClosed),
    };
};

template <>
struct EnumTraits<AdsImpressionStatusType> {
    using E = AdsImpressionStatusType;
    static constexpr std::array entries{
        MORPHWAY_ENUM_ENTRY(E, Load),     MORPHWAY_ENUM_ENTRY(E, Show),
        MORPHWAY_ENUM_ENTRY(E, Click),    MORPHWAY_ENUM_ENTRY(E, Close),
        MORPHWAY_ENUM_ENTRY(E, Complete),
    };
};

template <>
struct EnumTraits<InteractionStatusType> {
    using E = InteractionStatusType;
    static constexpr std::array entries{
        MORPHWAY_ENUM_ENTRY(E, Shown),
        MORPHWAY_ENUM_ENTRY(E, Clicked),
        MORPHWAY_ENUM_ENTRY(E, Completed),
    };
};

template <>
struct EnumTraits<LevelProgStatusType> {
    using E = LevelProgStatusType;
    static constexpr std::array entries{
        MORPHWAY_ENUM_ENTRY(E, Start),  MORPHWAY_ENUM_ENTRY(E, Win),
        MORPHWAY_ENUM_ENTRY(E, Failed), MORPHWAY_ENUM_ENTRY(E, Quit),
        MORPHWAY_ENUM_ENTRY(E, Retry),
    };
};

template <>
struct EnumTraits<ProgressStatusType> {
    using E = ProgressStatusType;
    static constexpr std::array entries{
        MORPHWAY_ENUM_ENTRY(E, Started),
        MORPHWAY_ENUM_ENTRY(E, Completed),
        MORPHWAY_ENUM_ENTRY(E, Failed),
    };
};

// The enumeration belongs to the SDK. A name removed there stops this table from compiling, but a
// name added there goes unnoticed.
template <>
struct EnumTraits<GAProgressionStatus> {
    using E = GAProgressionStatus;
    static constexpr std::array entries{
        MORPHWAY_ENUM_ENTRY(E, Undefined),
        MORPHWAY_ENUM_ENTRY(E, Start),
        MORPHWAY_ENUM_ENTRY(E, Complete),
        MORPHWAY_ENUM_ENTRY(E, Fail),
    };
};

#undef MORPHWAY_ENUM_ENTRY

}  // namespace Monetization
