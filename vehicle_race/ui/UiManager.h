#pragma once
// The race scene's screens: the menu with the level and the cash, the start sequence that
// reveals the form buttons one by one and then starts the race, and the result flow (the
// rewarded vehicle panel or the win panel with its multiplier arrow). It holds the player's
// cash while the scene runs; the cash reaches "UserCash" at the win panel and at the
// multiplied reward.
//
// Created with the race scene before the course is built (the build fills vehicleButtons and
// calls SetLevel). Screen references are authored by the interface builder.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "vehicle_race/RaceEnums.h"
#include "vehicle_race/RaceInterface.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class ArrowMultiplier;
class CashEffect;
class ShapeTransfromButtonHandler;
class StripeFade;

class UiManager : public engine::MonoBehaviour, public RaceInterface {
public:
    static constexpr float kStripeDelay = 0.6f;
    static constexpr float kRevealStartDelay = 1.5f;
    static constexpr float kRevealStep = 0.3f;
    static constexpr float kNoThanksDelay = 0.5f;
    static constexpr float kSaveRewardDelay = 0.5f;
    static constexpr float kReloadDelay = 1.5f;
    static constexpr float kCoinStep = 0.1f;
    static constexpr const char* kPrivacyPolicyUrl = "https://morphway.example.com/privacy";

    std::vector<ShapeTransfromButtonHandler*> vehicleButtons;
    engine::GameObject* mainMenu = nullptr;
    engine::GameObject* Gameplay = nullptr;
    engine::GameObject* winPanel = nullptr;
    engine::GameObject* SettingsPanel = nullptr;
    engine::GameObject* NoThanksButton = nullptr;
    engine::GameObject* powerUpButtons = nullptr;
    engine::GameObject* startTutorialHand = nullptr;
    engine::GameObject* cashAnimParent = nullptr;
    engine::GameObject* cashAnim = nullptr;
    CashEffect* stripeText = nullptr;
    StripeFade* stripeFade = nullptr;  // takes the stripe away after the first form tap
    engine::GameObject* rewardedVehiclePanel = nullptr;
    ArrowMultiplier* arrow = nullptr;
    engine::GameObject* BuildBtn = nullptr;
    std::vector<engine::GameObject*> playerPosition;
    std::vector<engine::GameObject*> stars;
    std::vector<engine::Text*> cashText;
    std::vector<engine::Text*> levelNumberText;
    engine::Text* rewardedCash = nullptr;
    engine::Text* levelCashText = nullptr;
    int cash = 0;
    int levelNumber = 0;
    int buttonIndex = 0;
    int levelCash = 0;
    int rewardedVehicleIndex = 0;  // authored: number of rewarded vehicles
    int levelPosition = 0;
    bool stopArrowMovement = false;
    int rewardedCashAmount = 0;

    // The claim control of the win panel; locked while its rewarded ad runs so that one ad
    // cannot pay twice.
    engine::Button* claimButton = nullptr;
    std::string privacyPolicyUrl = kPrivacyPolicyUrl;

    static inline UiManager* instance = nullptr;

    void SetLevel(int levelNumber) override;
    void AddVehicleButton(ShapeButtonBase* button) override;
    void StartGame();
    void VehicleChanged(VehicleType current);
    void DisableButtons();
    void UpdateCash();
    void OpenGameFinishPanel(int position) override;
    void WinPanel();
    void EnableNothanks();
    void RewardedCash();
    void SaveRewardedCash();
    void UpdateAdCashValue(int amount);
    void reload();
    void ReloadLevel();
    void ReloadWithInterstatial();
    void OnClickPrivacyPolicy();
    void OpenSettings();
    void CloseSettings();

    // The claim's rewarded ad is running or waiting for its answer.
    bool claimInProgress() const { return claiming_; }
    // The multiplied reward is the player's (stored; coins and the reload follow).
    bool rewardStored() const { return rewardStored_; }

    // The start sequence has begun (the start control was used).
    bool started() const { return started_; }
    // The race was started by the end of the reveal.
    bool raceStarted() const { return raceStarted_; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Coroutine RevealButtons();
    void ClickSound();
    void StoreRewardedCash();

    bool started_ = false;
    bool raceStarted_ = false;
    bool claiming_ = false;
    bool rewardStored_ = false;
    bool rewardSaved_ = false;
};
