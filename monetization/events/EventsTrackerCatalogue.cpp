// The named event builders of EventsTracker: each turns a typed call into an event name and
// an ordered parameter dictionary and sends it through TrackEvent.
#include "engine/prefs/PlayerPrefs.h"
#include "monetization/events/EventsTracker.h"
#include "monetization/events/FirebaseManager.h"
#include "monetization/events/Qv_Extensions.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/gameanalytics/GameAnalytics.h"

namespace Monetization::EventsTracking {
namespace {

// Spelled exactly as in the enumeration, so adShown reports an ad type as "Rewarded" where
// adImpression events, using SmallName, report "rewarded".
template <DescribedEnum E>
std::string Name(E value) {
    return std::string(EnumName(value));
}
// Only the first letter changes: RewardedAd becomes "rewardedAd", with the inner capital kept.
template <DescribedEnum E>
std::string SmallName(E value) {
    return Qv_Extensions::FirstLetterSmall(EnumName(value));
}
// Used for the part of an event name that follows a prefix: "offerInteraction" plus Shown gives
// "offerInteractionShown".
template <DescribedEnum E>
std::string CapitalName(E value) {
    return Qv_Extensions::FirstLetterCapital(EnumName(value));
}

}  // namespace

// Reports one status change as two events: the compact "levelProgression" goes first, then a
// detailed one named after the status, so a member called Complete yields "levelComplete". The
// caller supplies the stage and item details; level, cash and play times come from the tracker at
// the moment of the call.
void EventsTracker::TrackLevelProgressionStatus(GAProgressionStatus levelProgStatusType, int stage,
                                                const std::string& itemUsed,
                                                const std::string& itemUsedCost,
                                                const std::string& environment) {
    // Read once so that both events carry the same level; it also fills "totalLevelsTypePlayed",
    // whatever the environment argument says.
    const int level = UserLevel();
    TrackLevelProgression(levelProgStatusType, level);
    const EventParams parameters{
        {"level", level},
        {"stageID", stage},
        {"currencyBalanceCash", UserCash()},
        {"playtimeTotal", _totalPlayTime},
        {"playTimeSession", _sessionPlayTime},
        {"sessionCount", _sessionCount},
        {"levelType", environment},
        {"totalLevelsTypePlayed", level},
        {"itemUsed", itemUsed},
        {"itemUsedCOST", itemUsedCost},
        {"endReason", Name(levelProgStatusType)},
    };
    TrackEvent("level" + CapitalName(levelProgStatusType), parameters);
}

// The back-ends receive different shapes: GameAnalytics gets the status plus one string such as
// "LevelNumber_7", Firebase gets both dictionary entries, with the level as text and not as a
// number.
void EventsTracker::TrackLevelProgression(GAProgressionStatus ProgressionType, int levNum) {
    const EventParams dictionary{
        {"ProgType", Name(ProgressionType)},
        {"LevelNumber", std::to_string(levNum)},
    };
    // Straight to the back-ends, without TrackEvent's not-ready error lines.
    if (LogOnGameAnalytics) {
        // Only the send depends on readiness. DebugLogEvent is called either way, so its record
        // doesn't prove that the SDK received the event.
        if (sdk::gameanalytics::GameAnalytics::Initialized())
            sdk::gameanalytics::GameAnalytics::NewProgressionEvent(
                ProgressionType, "LevelNumber_" + std::to_string(levNum));
        DebugLogEvent(SDKType::GameAnalytics, "levelProgression", dictionary);
    }
    if (LogOnGoogleAnalytics) {
        DebugLogEvent(SDKType::GoogleAnalytics, "levelProgression", dictionary);
        if (AdsManagement::FirebaseManager::hasInitialized)
            sdk::firebase::FirebaseAnalytics::LogEvent("levelProgression",
                                                       ConvertToFirebaseParameters(dictionary));
    }
}

// Sends one "adImpression_" event for any status; Complete also counts the ad and sends "adShown"
// first.
void EventsTracker::TrackAdImpressionStatus(AdsImpressionStatusType adsImpressionStatusType,
                                            AdType adType, double revenue,
                                            const std::string& network,
                                            const std::string& adUnitId) {
    // Has to run before the parameters are built: AdShown advances the counters, so after two
    // counted ads this one reports adCount 3, not 2.
    if (adsImpressionStatusType == AdsImpressionStatusType::Complete) {
        // With no ad unit neither counter moves and "adShown" is skipped, yet the adImpression
        // event below still goes out with the old counts.
        if (adUnitId.empty())
            DebugLogError("Can't Log Ad Shown event as Ad unit is null ");
        else
            AdShown(adType, adUnitId, network);
    }
    const EventParams parameters{
        {"level", UserLevel()},
        {"currencyBalanceCash", UserCash()},
        {"playtime", _totalPlayTime},
        {"revenue", revenue},
        {"network", network},
        {"adCount", _adCount},
        {"adTypeCount", adCountOfType(adType)},
        {"type", SmallName(adType)},
        {"status", SmallName(adsImpressionStatusType)},
    };
    TrackEvent("adImpression_" + CapitalName(adsImpressionStatusType), parameters);
}

// Counts the ad in total and per type, then sends "adShown". There is no check for repeats, so it
// has to be called once per ad.
void EventsTracker::AdShown(AdType adType, const std::string& adUnitId,
                            const std::string& networkName) {
    const EventParams parameters{
        {"type", Name(adType)},
        {"adUnitId", adUnitId},
        {"network", networkName},
    };
    ++_adCount;
    // -1 marks a value outside the enumeration; the cast to size_t would turn it into a huge
    // index. Such an ad still counts in the total.
    if (const int i = Qv_Extensions::EnumIndex(adType); i >= 0)
        ++_adCountsPerType[static_cast<size_t>(i)];
    TrackEvent("adShown", parameters);
}

// Shared body of the spending and earning calls. The spending flag picks both the status value and
// the event name, "transactionSink" or "transactionSource". The amount goes under
// "currencySpentAmount" in both directions, so the status is what tells them apart.
void EventsTracker::TrackTransaction(int stageId, int amount,
                                     GameItemPurchaseSources gameItemPurchaseSources,
                                     int currencyBalanceAfterTransaction, bool spending,
                                     PurchasableGameItemType spentToBuyItem,
                                     GameEarningSource gameEarningSource) {
    const std::string currency = SmallName(gameItemPurchaseSources);
    // Incremented ahead of the dictionary, so transactionCount includes this transaction: the
    // first one after a zero count reports 1.
    ++_userTransactionCountSoFar;
    const std::string status = spending ? "Sink" : "Source";
    // One key depends on the currency: RewardedAd gives the name "rewardedAd" and the balance key
    // "CurrencyBalanceRewardedAd". "currencySpentID" is the member's position in its enumeration,
    // so inserting a member shifts the IDs after it.
    const EventParams parameters{
        {"currencySpentID", Qv_Extensions::EnumIndex(gameItemPurchaseSources)},
        {"currencySpentAmount", amount},
        {"currencyName", currency},
        {"offerID", SmallName(spentToBuyItem)},
        {"currencySource", SmallName(gameEarningSource)},
        {"CurrencyBalance" + Qv_Extensions::FirstLetterCapital(currency),
         currencyBalanceAfterTransaction},
        {"level", UserLevel()},
        {"stageID", stageId},
        {"Playtime", _totalPlayTime},
        {"transactionCount", _userTransactionCountSoFar},
        {"transactionStatus", status},
    };
    TrackEvent("transaction" + status, parameters);
}

// No earning source applies, so None fills that slot. The stage comes last here but first in
// TrackTransaction, beside another int, so the compiler would not notice a swap.
void EventsTracker::TrackSpendingTransaction(GameItemPurchaseSources transactionSource, int amount,
                                             int currencyBalanceAfterSpent,
                                             PurchasableGameItemType purchasedGameItem,
                                             int stageId) {
    TrackTransaction(stageId, amount, transactionSource, currencyBalanceAfterSpent, true,
                     purchasedGameItem, GameEarningSource::None);
}

// Nothing was bought, so "offerID" carries the name of Undefined. The balance is sent as passed
// in, not computed from the amount.
void EventsTracker::TrackEarningTransaction(GameItemPurchaseSources transactionSource, int amount,
                                            int currencyBalanceAfterEarning,
                                            GameEarningSource gameEarningSource, int stageId) {
    TrackTransaction(stageId, amount, transactionSource, currencyBalanceAfterEarning, false,
                     PurchasableGameItemType::Undefined, gameEarningSource);
}

void EventsTracker::TrackOfferInteractionStatus(InteractionStatusType interactionStatusType,
                                                PurchasableGameItemType offerType, int stageId) {
    // Only Shown advances the counters, and it does so before they are read below. An offer's
    // first display sends interactionCount 1, and a later status for the same offer still sends 1
    // until it is shown again.
    if (interactionStatusType == InteractionStatusType::Shown) {
        ++_offerShownCount;
        if (const int i = Qv_Extensions::EnumIndex(offerType); i >= 0)
            ++_purchasableOfferShownCounts[static_cast<size_t>(i)];
    }
    const EventParams parameters{
        {"level", UserLevel()},
        {"stageID", stageId},
        {"currencyBalanceCash", UserCash()},
        {"playtime", _totalPlayTime},
        {"interactionSTATUS", SmallName(interactionStatusType)},
        {"interactionCount", purchasableOfferShownCount(offerType)},
        {"offerCount", _offerShownCount},
        {"offerID", SmallName(offerType)},
    };
    TrackEvent("offerInteraction" + CapitalName(interactionStatusType), parameters);
}

void EventsTracker::TrackSettingChanges(int stageId) {
    // Calls in the first two seconds after a scene load send nothing and are not retried; at
    // exactly 2.0 the event goes out.
    if (TimeSinceLevelLoad() < 2.0f) return;
    // A missing key counts as 1 and reads "on"; a stored value other than 1, such as 0 or 2, reads
    // "off".
    auto onOff = [](const std::string& key) -> std::string {
        return engine::PlayerPrefs::GetInt(key, 1) == 1 ? "on" : "off";
    };
    const EventParams parameters{
        {"level", UserLevel()},
        {"currencyBalanceCash", UserCash()},
        {"playtime", _totalPlayTime},
        {"stageID", stageId},
        {"music", onOff(musicSettingPref)},
        {"sounds", onOff(soundSettingsPref)},
        {"haptics", onOff(hapticSettingPref)},
    };
    TrackEvent("settingsChanged", parameters);
}

void EventsTracker::TrackGameItemPurchased(int stageID,
                                           PurchasableGameItemType purchasableGameItemType,
                                           const std::string& itemName, int itemLevel, int itemCost,
                                           GameItemPurchaseSources gameItemPurchaseSources) {
    // An item obtained through a rewarded ad is reported as free: a cost of 50 logs an error and
    // becomes 0, and the event is still sent.
    if (itemCost != 0 && gameItemPurchaseSources == GameItemPurchaseSources::RewardedAd) {
        DebugLogError("no need to spend coins if user watching rewarded ad");
        itemCost = 0;
    }
    const EventParams parameters{
        {"level", UserLevel()},
        {"stageID", stageID},
        {"currencyBalanceCash", UserCash()},
        {"playtime", _totalPlayTime},
        {"itemType", SmallName(purchasableGameItemType)},
        {"itemID", itemName},
        {"itemLevel", itemLevel},
        {"itemSystem", SmallName(gameItemPurchaseSources)},
        {"itemCost", itemCost},
    };
    TrackEvent("itemPurchased", parameters);
}

void EventsTracker::TrackItemUnlocking(int stageID, PurchasableGameItemCategory upgradeType,
                                       PurchasableGameItemType purchasableUpgrade, int upgradeLevel,
                                       int upgradeCost,
                                       GameItemPurchaseSources gameItemPurchaseSources) {
    // Same rule as in TrackGameItemPurchased; it must precede the dictionary, which takes up the
    // corrected cost.
    if (upgradeCost != 0 && gameItemPurchaseSources == GameItemPurchaseSources::RewardedAd) {
        DebugLogError("no need to spend coins if user watching rewarded ad");
        upgradeCost = 0;
    }
    const EventParams parameters{
        {"level", UserLevel()},
        {"stageID", stageID},
        {"currencyBalanceCash", UserCash()},
        {"playtime", _totalPlayTime},
        {"upgradeType", SmallName(upgradeType)},
        {"upgradeID", SmallName(purchasableUpgrade)},
        {"upgradeLevel", upgradeLevel},
        {"upgradeSystem", SmallName(gameItemPurchaseSources)},
        {"upgradeCost", upgradeCost},
    };
    TrackEvent("itemUnlocked", parameters);
}

// The level comes from the caller here, not from UserLevel() as in the purchase and unlock events.
// "stepID" is the step's position in its enumeration, so a step inserted in the middle renumbers
// the later ones while their names stay the same.
void EventsTracker::TrackTutorialStepStatus(int stageID, TutorialStepType tutorialStepType,
                                            int level) {
    const EventParams parameters{
        {"level", level},
        {"currencyBalanceCash", UserCash()},
        {"playtime", _totalPlayTime},
        {"stageID", stageID},
        {"stepID", Qv_Extensions::EnumIndex(tutorialStepType)},
        {"stepName", SmallName(tutorialStepType)},
    };
    TrackEvent("tutorialInProgress", parameters);
}

}  // namespace Monetization::EventsTracking
