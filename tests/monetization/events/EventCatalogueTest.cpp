// Every builder of the catalogue: event name, parameters in order with their types, counters.
#include <nlohmann/json.hpp>

#include "engine/core/SceneManager.h"
#include "monetization/events/EventsTracker.h"
#include "scenes/SceneIds.h"
#include "tests/monetization/events/TrackerFixture.h"

namespace eventstest {
namespace {

using nlohmann::ordered_json;
using namespace Monetization::EventsTracking;

// Calls the tracker's event builders one by one and compares what Firebase and GameAnalytics
// recorded with the full expected parameter list. The fixture stores a level and a cash balance
// before it creates a ready tracker, and those two values come back in most of the expected
// events. Sent finds an event by name and insists on one copy per back-end, so a test clears the
// records before it sends the same event again. Clearing removes records and log lines but not the
// tracker's counters, which several tests rely on.
class CatalogueTest : public TrackerTest {
protected:
    void SetUp() override {
        TrackerTest::SetUp();
        // The 7 and the 120 are chosen to differ from the stage numbers and amounts the tests pass
        // in, so a mix-up between a stored value and an argument shows up.
        engine::PlayerPrefs::SetInt("Level", 7);
        engine::PlayerPrefs::SetInt("UserCash", 120);
        t = ReadyTracker();
    }

    // The one event of that name each back-end received; both must carry the same values.
    ordered_json Sent(const std::string& name) {
        // Records are collected by name from both back-ends, so other events sent by the same call
        // do not disturb the count.
        std::vector<sdk::EventRecord> fb, ga;
        for (const auto& r : Of("firebase", "event"))
            if (r.name == name) fb.push_back(r);
        for (const auto& r : Of("gameanalytics", "design"))
            if (r.name == name) ga.push_back(r);
        EXPECT_EQ(fb.size(), 1u) << name << " reached Firebase " << fb.size() << " times";
        EXPECT_EQ(ga.size(), 1u) << name << " reached GameAnalytics " << ga.size() << " times";
        // Stops before indexing an empty list. The null value returned makes the caller's
        // comparison fail without a crash.
        if (fb.size() != 1 || ga.size() != 1) return {};
        const auto fbJson = sdk::EventLog::ToJson(fb[0]);
        // Only the parameters are compared across back-ends; the returned record is Firebase's,
        // which also carries the "types" used by some tests. An ordered_json object compares its
        // members in sequence, so the order of the parameters counts too.
        EXPECT_EQ(fbJson["params"], sdk::EventLog::ToJson(ga[0])["params"]) << name;
        return fbJson;
    }
    ordered_json SentParams(const std::string& name) { return Sent(name)["params"]; }
    // Names in the order of arrival, for tests that must show that no further event was sent.
    std::vector<std::string> FirebaseEventNames() {
        std::vector<std::string> names;
        for (const auto& r : Of("firebase", "event")) names.push_back(r.name);
        return names;
    }

    // Belongs to the launch made in SetUp. Tests that call Relaunch work with the pointer from
    // their own CreateTracker instead.
    EventsTracker* t = nullptr;
};

TEST_F(CatalogueTest, LevelStartWithDefaults) {
    // Read before the call, since the expected events quote them. No frames run in between, so the
    // values still match.
    const int total = t->totalPlayTime();
    const int session = t->sessionPlayTime();
    // The 3 is the stage. The level is not passed in but read from the stored preference.
    t->TrackLevelProgressionStatus(GAProgressionStatus::Start, 3);

    // One call gives two events, first the short levelProgression and then the detailed
    // levelStart.
    EXPECT_EQ(FirebaseEventNames(), (std::vector<std::string>{"levelProgression", "levelStart"}));
    const ordered_json progression = sdk::EventLog::ToJson(Of("firebase", "event")[0]);
    // LevelNumber is sent as text and holds the stored 7, not the 3 from the call, which appears
    // as stageID below.
    EXPECT_EQ(progression["params"], (ordered_json{{"ProgType", "Start"}, {"LevelNumber", "7"}}));
    EXPECT_EQ(progression["types"],
              (ordered_json{{"ProgType", "string"}, {"LevelNumber", "string"}}));
    // GameAnalytics also gets a record of its own progression kind, besides the design event.
    const auto gaProgression = Of("gameanalytics", "progression");
    ASSERT_EQ(gaProgression.size(), 1u);
    EXPECT_EQ(gaProgression[0].name, "Start:LevelNumber_7");

    const ordered_json levelStart = Sent("levelStart");
    // The item fields and the level type were left out of the call, so "none" and "main" are the
    // builder's defaults.
    EXPECT_EQ(levelStart["params"], (ordered_json{{"level", 7},
                                                  {"stageID", 3},
                                                  {"currencyBalanceCash", 120},
                                                  {"playtimeTotal", total},
                                                  {"playTimeSession", session},
                                                  {"sessionCount", 1},
                                                  {"levelType", "main"},
                                                  {"totalLevelsTypePlayed", 7},
                                                  {"itemUsed", "none"},
                                                  {"itemUsedCOST", "none"},
                                                  {"endReason", "Start"}}));
    EXPECT_EQ(levelStart["types"]["stageID"], "int");
    EXPECT_EQ(levelStart["types"]["endReason"], "string");

    // The whole log is compared, so an extra line fails as well. Each event writes its
    // GameAnalytics line first, and Firebase appears in the text as GoogleAnalytics.
    EXPECT_EQ(log().Texts(),
              (std::vector<std::string>{
                  "EventsTracker: EventLogged(GameAnalytics):levelProgression with properties: "
                  "{ProgType : Start, LevelNumber : 7}",
                  "EventsTracker: EventLogged(GoogleAnalytics):levelProgression with properties: "
                  "{ProgType : Start, LevelNumber : 7}",
                  "EventsTracker: EventLogged(GameAnalytics):levelStart with properties: {level : "
                  "7, stageID : 3, "
                  "currencyBalanceCash : 120, playtimeTotal : " +
                      std::to_string(total) + ", playTimeSession : " + std::to_string(session) +
                      ", sessionCount : 1, levelType : main, totalLevelsTypePlayed : 7, "
                      "itemUsed : none, itemUsedCOST : none, endReason : Start}",
                  "EventsTracker: EventLogged(GoogleAnalytics):levelStart with properties: {level "
                  ": 7, stageID : 3, "
                  "currencyBalanceCash : 120, playtimeTotal : " +
                      std::to_string(total) + ", playTimeSession : " + std::to_string(session) +
                      ", sessionCount : 1, levelType : main, totalLevelsTypePlayed : 7, "
                      "itemUsed : none, itemUsedCOST : none, endReason : Start}",
              }));
}

TEST_F(CatalogueTest, LevelProgressionNamesPerStatus) {
    struct Case {
        GAProgressionStatus status;
        const char* event;
        const char* endReason;
        // Whether GameAnalytics should also receive a progression record; the design event is
        // expected in every case.
        bool gaProgression;
    } cases[] = {
        {GAProgressionStatus::Complete, "levelComplete", "Complete", true},
        {GAProgressionStatus::Fail, "levelFail", "Fail", true},
        {GAProgressionStatus::Undefined, "levelUndefined", "Undefined", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // Needed in each round, because a leftover levelProgression or log line from the case
        // before would mix with this one.
        Clear();
        t->TrackLevelProgressionStatus(c.status, 2, "hoverboard", "50", "meta");
        const ordered_json p = SentParams(c.event);
        EXPECT_EQ(p["endReason"], c.endReason);
        EXPECT_EQ(p["levelType"], "meta");
        EXPECT_EQ(p["itemUsed"], "hoverboard");
        EXPECT_EQ(p["itemUsedCOST"], "50");
        // GameAnalytics has no Undefined progression status.
        EXPECT_EQ(Of("gameanalytics", "progression").size(), c.gaProgression ? 1u : 0u);
    }
}

TEST_F(CatalogueTest, LevelProgressionWritesItsLinesWithoutReadyBackEndsButNoErrors) {
    // Ends the launch from SetUp, whose tracker had ready back-ends.
    Relaunch();
    // Starts from empty preferences, so the level stored in SetUp is gone and the lines below show
    // LevelNumber 0 instead of 7.
    engine::PlayerPrefs::OpenInMemory();
    Clear();
    EventsTracker* fresh = CreateTracker();
    fresh->TrackLevelProgressionStatus(GAProgressionStatus::Start, 1);
    // The levelProgression lines are written before anything is known to arrive, so they appear
    // although no back-end records the event.
    EXPECT_TRUE(
        log().Contains("EventsTracker: EventLogged(GameAnalytics):levelProgression with "
                       "properties: {ProgType : Start, LevelNumber : 0}"));
    EXPECT_TRUE(
        log().Contains("EventsTracker: EventLogged(GoogleAnalytics):levelProgression with "
                       "properties: {ProgType : Start, LevelNumber : 0}"));
    // The levelStart event goes through TrackEvent and so reports the missing back-ends.
    EXPECT_EQ(log().Texts(engine::LogLevel::Error).size(), 2u);
    EXPECT_TRUE(Records().empty());
}

TEST_F(CatalogueTest, AdImpressionCountsAcrossBannersAndAnInterstitial) {
    // Two paid banners raise the total before the interstitial, so the total and the count per
    // type can be told apart.
    t->TrackAdImpressionStatus(AdsImpressionStatusType::Complete, AdType::Banner, 0.001, "AppLovin",
                               "banner-unit");
    t->TrackAdImpressionStatus(AdsImpressionStatusType::Complete, AdType::Banner, 0.001, "AppLovin",
                               "banner-unit");
    // Removes the banner records so that Sent finds one event, while the counters stay at 2.
    Clear();
    const int total = t->totalPlayTime();
    t->TrackAdImpressionStatus(AdsImpressionStatusType::Complete, AdType::Interstitial, 0.25,
                               "Simple_Admob", "inter-unit");
    // adShown goes out ahead of the impression event itself.
    EXPECT_EQ(FirebaseEventNames(), (std::vector<std::string>{"adShown", "adImpression_Complete"}));
    // The type is spelled "Interstitial" here but "interstitial" in the impression event, so the
    // two cannot share one expected value.
    EXPECT_EQ(SentParams("adShown"), (ordered_json{{"type", "Interstitial"},
                                                   {"adUnitId", "inter-unit"},
                                                   {"network", "Simple_Admob"}}));
    const ordered_json complete = Sent("adImpression_Complete");
    // The counters already include this ad: adCount is 2 banners + 1 = 3, and adTypeCount is 1 for
    // the first interstitial.
    EXPECT_EQ(complete["params"], (ordered_json{{"level", 7},
                                                {"currencyBalanceCash", 120},
                                                {"playtime", total},
                                                {"revenue", 0.25},
                                                {"network", "Simple_Admob"},
                                                {"adCount", 3},
                                                {"adTypeCount", 1},
                                                {"type", "interstitial"},
                                                {"status", "complete"}}));
    EXPECT_EQ(complete["types"]["revenue"], "double");
    EXPECT_EQ(t->adCount(), 3);
    EXPECT_EQ(t->adCountOfType(AdType::Banner), 2);
}

TEST_F(CatalogueTest, StatusesOtherThanCompleteChangeNoCounter) {
    // One Complete sets both counters to 1, so the cases below can show that they neither grow nor
    // fall back to 0.
    t->TrackAdImpressionStatus(AdsImpressionStatusType::Complete, AdType::Rewarded, 0.002,
                               "AppLovin", "rw");
    // Each row holds the status, its event name and the lower-case word sent as the status
    // parameter.
    const struct {
        AdsImpressionStatusType status;
        const char* event;
        const char* small;
    } cases[] = {
        {AdsImpressionStatusType::Load, "adImpression_Load", "load"},
        {AdsImpressionStatusType::Show, "adImpression_Show", "show"},
        {AdsImpressionStatusType::Click, "adImpression_Click", "click"},
        {AdsImpressionStatusType::Close, "adImpression_Close", "close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        Clear();
        t->TrackAdImpressionStatus(c.status, AdType::Rewarded, 0, "Admob", "rw");
        // Comparing the full list shows that adShown belongs to Complete alone.
        EXPECT_EQ(FirebaseEventNames(), std::vector<std::string>{c.event}) << "no adShown";
        const ordered_json p = SentParams(c.event);
        EXPECT_EQ(p["adCount"], 1);
        EXPECT_EQ(p["adTypeCount"], 1);
        EXPECT_EQ(p["status"], c.small);
        EXPECT_EQ(p["type"], "rewarded");
        EXPECT_EQ(p["revenue"], 0.0);
    }
    EXPECT_EQ(t->adCount(), 1);
}

TEST_F(CatalogueTest, CompleteWithoutAdUnitLogsAndCountsNothing) {
    // The ad unit argument is left out on purpose.
    t->TrackAdImpressionStatus(AdsImpressionStatusType::Complete, AdType::AppOpen, 0.1,
                               "Simple_Admob");
    // Without an ad unit adShown is skipped, but the impression event is still sent.
    EXPECT_EQ(FirebaseEventNames(), std::vector<std::string>{"adImpression_Complete"});
    EXPECT_TRUE(
        log().Contains("Event Tracker: Error: Can't Log Ad Shown event as Ad unit is null "));
    const ordered_json p = SentParams("adImpression_Complete");
    // The count is raised only when the ad unit is known, so this paid ad is reported with 0.
    EXPECT_EQ(p["adCount"], 0);
    EXPECT_EQ(p["type"], "appOpen");
}

TEST_F(CatalogueTest, EarningAndSpendingTransactions) {
    // The later counts are checked relative to this value, as the counter is persisted and need
    // not start at 0.
    const int before = t->userTransactionCountSoFar();
    const int total = t->totalPlayTime();
    // 50 is the amount earned and 150 the balance afterwards; the event takes the balance from the
    // call and not the stored 120.
    t->TrackEarningTransaction(GameItemPurchaseSources::Cash, 50, 150,
                               GameEarningSource::CashMultiplier, 2);
    // Cash has the ID 1 and also names the balance key, CurrencyBalanceCash. An earning has no
    // offer, so offerID is "undefined".
    EXPECT_EQ(SentParams("transactionSource"), (ordered_json{{"currencySpentID", 1},
                                                             {"currencySpentAmount", 50},
                                                             {"currencyName", "cash"},
                                                             {"offerID", "undefined"},
                                                             {"currencySource", "cashMultiplier"},
                                                             {"CurrencyBalanceCash", 150},
                                                             {"level", 7},
                                                             {"stageID", 2},
                                                             {"Playtime", total},
                                                             {"transactionCount", before + 1},
                                                             {"transactionStatus", "Source"}}));

    // Earning and spending share one counter, so this second transaction is before + 2.
    t->TrackSpendingTransaction(GameItemPurchaseSources::Diamonds, 30, 70,
                                PurchasableGameItemType::VehicleUpgrade, 4);
    // With diamonds the ID is 2 and the balance key ends in Diamonds. Here the bought item fills
    // offerID, and currencySource is "none".
    EXPECT_EQ(SentParams("transactionSink"), (ordered_json{{"currencySpentID", 2},
                                                           {"currencySpentAmount", 30},
                                                           {"currencyName", "diamonds"},
                                                           {"offerID", "vehicleUpgrade"},
                                                           {"currencySource", "none"},
                                                           {"CurrencyBalanceDiamonds", 70},
                                                           {"level", 7},
                                                           {"stageID", 4},
                                                           {"Playtime", total},
                                                           {"transactionCount", before + 2},
                                                           {"transactionStatus", "Sink"}}));
    // The count is one of the persisted counters.
    engine().SetApplicationPause(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("UserTransactionCountSoFar"), before + 2);
}

TEST_F(CatalogueTest, OfferInteractionsCountOnlyShown) {
    // Two different items are shown once each: the count per item is 1 for both, and the count
    // over all items is 2.
    t->TrackOfferInteractionStatus(InteractionStatusType::Shown,
                                   PurchasableGameItemType::VehicleUnlock, 1);
    t->TrackOfferInteractionStatus(InteractionStatusType::Shown,
                                   PurchasableGameItemType::CashMultiplier, 1);
    Clear();
    const int total = t->totalPlayTime();
    t->TrackOfferInteractionStatus(InteractionStatusType::Clicked,
                                   PurchasableGameItemType::VehicleUnlock, 5);
    // Clicked reports the counts as they stand, 1 for this item and 2 in total, without adding to
    // them.
    EXPECT_EQ(SentParams("offerInteractionClicked"), (ordered_json{{"level", 7},
                                                                   {"stageID", 5},
                                                                   {"currencyBalanceCash", 120},
                                                                   {"playtime", total},
                                                                   {"interactionSTATUS", "clicked"},
                                                                   {"interactionCount", 1},
                                                                   {"offerCount", 2},
                                                                   {"offerID", "vehicleUnlock"}}));
    // Clears the records only; the next Shown has to continue from the counts above.
    Clear();
    t->TrackOfferInteractionStatus(InteractionStatusType::Shown,
                                   PurchasableGameItemType::VehicleUnlock, 5);
    const ordered_json shown = SentParams("offerInteractionShown");
    // A second showing of the same item raises both counts, 1 to 2 for the item and 2 to 3
    // overall.
    EXPECT_EQ(shown["interactionCount"], 2);
    EXPECT_EQ(shown["offerCount"], 3);
    t->TrackOfferInteractionStatus(InteractionStatusType::Completed,
                                   PurchasableGameItemType::VehicleUnlock, 5);
    EXPECT_EQ(SentParams("offerInteractionCompleted")["interactionSTATUS"], "completed");
}

TEST_F(CatalogueTest, SettingsChangesWaitTwoSecondsAfterASceneLoad) {
    // The scene needs no content; it is registered only so that there is something to load.
    engine::SceneManager::Register(BuildIndex(SceneId::VehicleRace), "Race", [](engine::Scene&) {});
    engine::SceneManager::LoadScene(BuildIndex(SceneId::VehicleRace));
    // Gives the load a frame to take place, as the waiting time runs from the scene load.
    Frames(1);
    Clear();
    // 0 is reported as "off" and 1 as "on". The sound toggle is not set here and is still expected
    // as "on".
    engine::PlayerPrefs::SetInt("MusicToggle", 0);
    engine::PlayerPrefs::SetInt("HapticsToggle", 1);
    t->TrackSettingChanges(1);
    // 1.8 s keeps the second call inside the window, and the 0.3 s below bring the time to about
    // 2.1 s, just past it.
    Seconds(1.8);
    t->TrackSettingChanges(1);
    EXPECT_TRUE(Records().empty()) << "within 2 s of the scene load nothing is sent";
    Seconds(0.3);
    const int total = t->totalPlayTime();
    // The two earlier calls were dropped and not held back: SentParams accepts exactly one event,
    // the one from this call.
    t->TrackSettingChanges(1);
    EXPECT_EQ(SentParams("settingsChanged"), (ordered_json{{"level", 7},
                                                           {"currencyBalanceCash", 120},
                                                           {"playtime", total},
                                                           {"stageID", 1},
                                                           {"music", "off"},
                                                           {"sounds", "on"},
                                                           {"haptics", "on"}}));
}

TEST_F(CatalogueTest, ItemPurchasesAndUnlocksReportNoCostForRewardedAds) {
    // No payment source is given, so the purchase counts as a rewarded ad. The cost of 500 is then
    // an error in the log and is sent as 0.
    t->TrackGameItemPurchased(3, PurchasableGameItemType::VehicleUnlock, "Jeep", 2, 500);
    EXPECT_TRUE(log().Contains(
        "Event Tracker: Error: no need to spend coins if user watching rewarded ad"));
    // One reading serves both full comparisons, since no frames run between them.
    const int total = t->totalPlayTime();
    EXPECT_EQ(SentParams("itemPurchased"), (ordered_json{{"level", 7},
                                                         {"stageID", 3},
                                                         {"currencyBalanceCash", 120},
                                                         {"playtime", total},
                                                         {"itemType", "vehicleUnlock"},
                                                         {"itemID", "Jeep"},
                                                         {"itemLevel", 2},
                                                         {"itemSystem", "rewardedAd"},
                                                         {"itemCost", 0}}));
    // Also empties the log, so the check for no errors below is not upset by the message just
    // seen.
    Clear();
    // With cash as the source the cost of 90 is kept and nothing is logged as an error.
    t->TrackItemUnlocking(3, PurchasableGameItemCategory::Weapon,
                          PurchasableGameItemType::PowerUpExample, 4, 90,
                          GameItemPurchaseSources::Cash);
    EXPECT_TRUE(log().Texts(engine::LogLevel::Error).empty());
    EXPECT_EQ(SentParams("itemUnlocked"), (ordered_json{{"level", 7},
                                                        {"stageID", 3},
                                                        {"currencyBalanceCash", 120},
                                                        {"playtime", total},
                                                        {"upgradeType", "weapon"},
                                                        {"upgradeID", "powerUpExample"},
                                                        {"upgradeLevel", 4},
                                                        {"upgradeSystem", "cash"},
                                                        {"upgradeCost", 90}}));
    Clear();
    // The same call without a source falls back to the rewarded ad, so the 10 becomes 0 and the
    // error returns.
    t->TrackItemUnlocking(3, PurchasableGameItemCategory::Character,
                          PurchasableGameItemType::VehicleUpgrade, 1, 10);
    EXPECT_EQ(SentParams("itemUnlocked")["upgradeCost"], 0);
    EXPECT_TRUE(log().Contains(
        "Event Tracker: Error: no need to spend coins if user watching rewarded ad"));
}

TEST_F(CatalogueTest, TutorialStepsUseTheGivenLevel) {
    // Expected ID and name for each step; the names are the enumerators in camel case, and None
    // has the ID 0.
    const struct {
        TutorialStepType step;
        int id;
        const char* name;
    } cases[] = {
        {TutorialStepType::AdInterstitialShown, 9, "adInterstitialShown"},
        {TutorialStepType::None, 0, "none"},
        {TutorialStepType::LevelCompletePanelClosed, 10, "levelCompletePanelClosed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        const int total = t->totalPlayTime();
        // Here the level is the last argument, 4, and it is used in place of the stored 7.
        t->TrackTutorialStepStatus(1, c.step, 4);
        EXPECT_EQ(SentParams("tutorialInProgress"), (ordered_json{{"level", 4},
                                                                  {"currencyBalanceCash", 120},
                                                                  {"playtime", total},
                                                                  {"stageID", 1},
                                                                  {"stepID", c.id},
                                                                  {"stepName", c.name}}));
    }
}

TEST_F(CatalogueTest, BuildersAdvanceCountersEvenWhenBackEndsAreNotReady) {
    // A new launch with empty preferences makes the counters start from 0, so the values checked
    // below come from these two calls alone.
    Relaunch();
    engine::PlayerPrefs::OpenInMemory();
    EventsTracker* fresh = CreateTracker();
    fresh->TrackAdImpressionStatus(AdsImpressionStatusType::Complete, AdType::Banner, 0.1,
                                   "AppLovin", "b");
    fresh->TrackEarningTransaction(GameItemPurchaseSources::Cash, 5, 5, GameEarningSource::None, 1);
    // The counters follow the calls and not the delivery: each is 1 although no back-end was made
    // ready to take the events.
    EXPECT_EQ(fresh->adCount(), 1);
    EXPECT_EQ(fresh->userTransactionCountSoFar(), 1);
}

}  // namespace
}  // namespace eventstest
