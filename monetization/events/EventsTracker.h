#pragma once
// The one entry point for analytics: session, play-time and transaction counters, routing of
// every event to GameAnalytics (design events) and Firebase Analytics (typed parameters), the
// user properties once the back-ends are up, and the diagnostic lines. One live instance for
// the whole run (it survives scene changes); a second one destroys itself on creation.
//
// Configured by AdsManager on its creation (SetSettings, SetPrefs); AdsManager's start-up
// routine later calls InitSolarEngine. Every operation runs on the main thread.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "monetization/events/EventEnums.h"
#include "monetization/events/EventParams.h"
#include "monetization/settings/AdsEnums.h"
#include "sdk/firebase/Parameter.h"

namespace Monetization::EventsTracking {

class EventsTracker : public engine::MonoBehaviour {
public:
    using SDKType = EventsTracking::SDKType;

    static inline EventsTracker* Instance = nullptr;

    // Configuration pushed by AdsManager from its AdsSetting.
    SDKType sdkType = SDKType::None;  // stored only; routing does not consult it
    bool showLogsOnEditor = false;
    bool showLogsOnDevice = false;
    bool showLogsOnAndroidToast = false;
    std::string userCashPref = "UserCash";
    std::string soundSettingsPref = "SoundToggle";
    std::string musicSettingPref = "MusicToggle";
    std::string hapticSettingPref = "HapticsToggle";
    std::string userLevPref = "Level";

    // Routing switches, authored on the component; the game ships with both on.
    bool LogOnGameAnalytics = true;
    bool LogOnGoogleAnalytics = true;

    // SolarEngine has been started (read by the start-up routine and the revenue reports).
    bool SolarEngineInitialized = false;

    void SetSettings(SDKType eventsSdkType, bool showLogsOnEditor, bool showLogsOnDevice,
                     bool showLogsOnAndroidToast);
    void SetPrefs(const std::string& userCashPref, const std::string& soundSettingsPref,
                  const std::string& musicSettingPref, const std::string& hapticSettingPref,
                  const std::string& userLevPref);
    void InitSolarEngine();

    // Preference string "InstallSource" (default "undefined"), cash and level (default 0).
    std::string InstallSource() const;
    int UserCash() const;
    int UserLevel() const;

    // An event without parameters, and one with (even an empty dictionary counts as given).
    void TrackEvent(const std::string& eventName);
    void TrackEvent(const std::string& eventName, const EventParams& parameters);
    void SetUserProperty(const std::string& key, const ParamValue& value);

    // ---- event catalogue -------------------------------------------------------------------
    void TrackLevelProgressionStatus(GAProgressionStatus levelProgStatusType, int stage,
                                     const std::string& itemUsed = "none",
                                     const std::string& itemUsedCost = "none",
                                     const std::string& environment = "main");
    void TrackAdImpressionStatus(AdsImpressionStatusType adsImpressionStatusType, AdType adType,
                                 double revenue, const std::string& network,
                                 const std::string& adUnitId = "");
    void TrackSpendingTransaction(GameItemPurchaseSources transactionSource, int amount,
                                  int currencyBalanceAfterSpent,
                                  PurchasableGameItemType purchasedGameItem, int stageId);
    void TrackEarningTransaction(GameItemPurchaseSources transactionSource, int amount,
                                 int currencyBalanceAfterEarning,
                                 GameEarningSource gameEarningSource, int stageId);
    void TrackOfferInteractionStatus(InteractionStatusType interactionStatusType,
                                     PurchasableGameItemType offerType, int stageId);
    // Nothing within the first 2 s (scaled time) after the current scene was loaded.
    void TrackSettingChanges(int stageId);
    void TrackGameItemPurchased(
        int stageID, PurchasableGameItemType purchasableGameItemType, const std::string& itemName,
        int itemLevel, int itemCost = 0,
        GameItemPurchaseSources gameItemPurchaseSources = GameItemPurchaseSources::RewardedAd);
    void TrackItemUnlocking(
        int stageID, PurchasableGameItemCategory upgradeType,
        PurchasableGameItemType purchasableUpgrade, int upgradeLevel, int upgradeCost = 0,
        GameItemPurchaseSources gameItemPurchaseSources = GameItemPurchaseSources::RewardedAd);
    void TrackTutorialStepStatus(int stageID, TutorialStepType tutorialStepType, int level);

    // ---- counters, read-only -----------------------------------------------------------------
    int sessionCount() const { return _sessionCount; }
    int sessionPlayTime() const { return _sessionPlayTime; }
    int totalPlayTime() const { return _totalPlayTime; }
    int userTransactionCountSoFar() const { return _userTransactionCountSoFar; }
    int adCount() const { return _adCount; }
    int adCountOfType(AdType type) const;
    int offerShownCount() const { return _offerShownCount; }
    int purchasableOfferShownCount(PurchasableGameItemType type) const;
    // True once the user properties have been sent.
    bool startupComplete() const { return _startupComplete; }

    // The Firebase form of a dictionary, in its order (public for the conversion table tests).
    static std::vector<sdk::firebase::Parameter> ConvertToFirebaseParameters(
        const EventParams& parameters);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    engine::Coroutine AdsInitializationRoutine();
    void PreInitSolarEngine();
    bool UseSolarEngine() const;
    void TrackFirstLaunchEvents();
    void TrackGameStartEvents();
    void ReadPrefs();
    void SavePrefs();
    void TrackLevelProgression(GAProgressionStatus ProgressionType, int levNum);
    void AdShown(AdType adType, const std::string& adUnitId, const std::string& networkName);
    void TrackTransaction(
        int stageId, int amount, GameItemPurchaseSources gameItemPurchaseSources,
        int currencyBalanceAfterTransaction, bool spending,
        PurchasableGameItemType spentToBuyItem = PurchasableGameItemType::Undefined,
        GameEarningSource gameEarningSource = GameEarningSource::None);

    void DebugLog(const std::string& message);
    void DebugLogError(const std::string& error);
    void DebugLogEvent(SDKType sdk, const std::string& key);
    void DebugLogEvent(SDKType sdk, const std::string& key, const EventParams& parameters);
    void DebugLogUserProperty(SDKType sdk, const std::string& key, const ParamValue& value);
    void WriteInfo(const std::string& line);

    int SessionCountPrefs() const;
    void SessionCountPrefs(int value);
    int TotalPlayTimePrefs() const;
    void TotalPlayTimePrefs(int value);
    int UserTransactionCountPrefs() const;
    void UserTransactionCountPrefs(int value);

    int _sessionCount = 0;
    int _sessionPlayTime = 0;
    int _totalPlayTime = 0;
    int _userTransactionCountSoFar = 0;
    int _adCount = 0;
    std::array<int, EnumCount<AdType>()> _adCountsPerType{};
    int _offerShownCount = 0;
    std::array<int, EnumCount<PurchasableGameItemType>()> _purchasableOfferShownCounts{};
    float _oneSecondTimer = 0.f;
    bool _duplicate = false;  // a second tracker: it only destroys itself
    // Scaled time of the last scene load (the settings-changed event waits 2 s after one). The
    // engine's scene-loaded listener shares the cell, so it never writes to a tracker that is
    // gone.
    std::shared_ptr<double> _sceneLoadedAt = std::make_shared<double>(0.0);
    float TimeSinceLevelLoad() const;
    bool _startupComplete = false;
};

}  // namespace Monetization::EventsTracking
