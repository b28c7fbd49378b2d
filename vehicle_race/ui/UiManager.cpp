/*
 * Takes the race scene from the menu through the button reveal to the result and the reload.
 * StartGame launches a coroutine whose end starts the race through GameManager.
 * OpenGameFinishPanel leads to WinPanel, or first to the rewarded vehicle panel, and WinPanel
 * credits the cash for the place. RewardedCash can then exchange that sum for the arrow's amount
 * after an ad. The private flags keep a step from being repeated while it is pending or once it
 * has taken effect.
 */
#include "vehicle_race/ui/UiManager.h"

#include <algorithm>

#include "boot/AudioManager.h"
#include "boot/PrefsManager.h"
#include "boot/SplashManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/ui/AmountText.h"
#include "vehicle_race/ui/ArrowMultiplier.h"
#include "vehicle_race/ui/CashEffect.h"
#include "vehicle_race/ui/RaceAds.h"
#include "vehicle_race/ui/ShapeTransfromButtonHandler.h"
#include "vehicle_race/ui/StripeFade.h"

namespace {
const engine::StaticReset::Entry kReset{"UiManager", [] { UiManager::instance = nullptr; }};

void SetShown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
AudioManager* Audio() {
    return AudioManager::instance;
}
}  // namespace

void UiManager::Awake() {
    instance = this;
    RaceInterface::current = this;
    // vehicleButtons is not cleared: the course build may have filled it before this Awake.
    cash = PrefsManager::UserCash();
    UpdateCash();
}

void UiManager::OnDestroy() {
    // Cleared only if it still points here: a newer UiManager may have registered itself before
    // this one is destroyed.
    if (instance == this) instance = nullptr;
    if (RaceInterface::current == this) RaceInterface::current = nullptr;
}

void UiManager::AddVehicleButton(ShapeButtonBase* button) {
    // Buttons of another type are ignored. The order of these calls is the order of the reveal.
    if (auto* b = dynamic_cast<ShapeTransfromButtonHandler*>(button)) vehicleButtons.push_back(b);
}

void UiManager::ClickSound() {
    if (Audio()) Audio()->PlayButtonClickSfx();
}

void UiManager::UpdateCash() {
    const std::string text = AmountText(cash);
    for (engine::Text* t : cashText)
        if (t) t->text = text;
}

namespace {
constexpr int kTownScene = BuildIndex(SceneId::Town);
}

void UiManager::SetLevel(int n) {
    levelNumber = n;
    for (engine::Text* t : levelNumberText)
        if (t) t->text = "LEVEL " + std::to_string(n);
    // These branches only hide BuildBtn: from level 4 on it keeps its authored state if the town
    // scene is registered.
    if (n == 1) {
        SetShown(powerUpButtons, false);
        SetShown(startTutorialHand, true);
        SetShown(BuildBtn, false);
    } else if (n == 2 || n == 3) {
        SetShown(BuildBtn, false);
    }
    // Without a town scene in this build the control would strand the player in the loader.
    if (!engine::SceneManager::IsRegistered(kTownScene)) SetShown(BuildBtn, false);
}

void UiManager::StartGame() {
    // A second use of the start control would run a second reveal over the same buttonIndex and
    // start the race twice.
    if (started_) return;
    started_ = true;
    SetShown(mainMenu, false);
    SetShown(Gameplay, true);
    if (Audio()) Audio()->startVehicleRevealingSFX();
    if (stripeText) {
        stripeText->setDelay(kStripeDelay);
        // The stripe moves under Gameplay when its own delay ends, so hiding Gameplay at the
        // finish hides it too. Both pointers are tested again because the call comes later.
        Invoke("MoveStripe", kStripeDelay, [this] {
            if (stripeText && Gameplay) stripeText->transform()->SetParent(Gameplay->transform());
        });
    }
    if (stripeFade) stripeFade->Arm();
    StartCoroutine(RevealButtons());
}

// With four buttons the flags are set at 1.5, 1.8, 2.1 and 2.4 s, and the race starts at 2.7 s. A
// null entry still takes its 0.3 s step.
engine::Coroutine UiManager::RevealButtons() {
    co_await engine::WaitForSeconds(kRevealStartDelay);
    // A level without buttons still starts its race.
    while (buttonIndex < static_cast<int>(vehicleButtons.size())) {
        if (ShapeTransfromButtonHandler* b = vehicleButtons[buttonIndex]) b->StopAnimation = true;
        ++buttonIndex;
        co_await engine::WaitForSeconds(kRevealStep);
    }
    if (Audio()) {
        Audio()->DisableVehicleRevealingSFX();
        Audio()->PlayBGMusic();
    }
    // Set before StartRace, so code reached from that call already sees raceStarted() as true.
    raceStarted_ = true;
    if (GameManager::instance) GameManager::instance->StartRace();
}

void UiManager::VehicleChanged(VehicleType current) {
    if (stripeFade) stripeFade->Dismiss();
    for (ShapeTransfromButtonHandler* b : vehicleButtons) {
        // The chosen button is left alone; OnClickButton sets its look.
        if (!b || b->ButtonShape == current) continue;
        SetShown(b->selected, false);
        SetShown(b->NotSelected, true);
    }
}

// The buttons stay visible but take no more taps, and nothing in this class makes them
// interactable again.
void UiManager::DisableButtons() {
    for (ShapeTransfromButtonHandler* b : vehicleButtons)
        if (b)
            if (auto* button = b->GetComponent<engine::Button>()) button->interactable = false;
}

void UiManager::OpenGameFinishPanel(int position) {
    levelPosition = position;
    LEVELMANAGER* lm = LEVELMANAGER::Instance;
    const int curLevel = lm ? lm->curLevel : 0;
    // With rewardedVehicleIndex at 3, saved indexes 0 to 2 open the vehicle panel and 3 goes
    // straight to the win panel. Without a LEVELMANAGER curLevel is 0, which also means the win
    // panel.
    if (curLevel > 0 && PrefsManager::VehicleIndex() < rewardedVehicleIndex &&
        rewardedVehiclePanel) {
        SetShown(Gameplay, false);
        SetShown(rewardedVehiclePanel, true);
    } else {
        WinPanel();
    }
    if (lm && lm->level > 1) RaceAds::PlayInterstitialAd("WinpanelAd");
}

void UiManager::WinPanel() {
    SetShown(Gameplay, false);
    for (engine::GameObject* badge : playerPosition) SetShown(badge, false);
    // The corrected place drives the badge, the cash and the stars below: with four badges a
    // position of 7 becomes 3.
    if (!playerPosition.empty())
        levelPosition = std::clamp(levelPosition, 0, static_cast<int>(playerPosition.size()) - 1);
    else
        levelPosition = std::max(levelPosition, 0);
    if (!playerPosition.empty()) SetShown(playerPosition[levelPosition], true);

    // Place 0 earns 350, place 1 earns 300 and place 3 earns 200. The sum is stored at once, so it
    // is kept even if the player leaves at this panel.
    levelCash = 350 - 50 * levelPosition;
    cash += levelCash;
    PrefsManager::SetUserCash(cash);
    UpdateCash();

    // Stars disappear from the front of the list: with three stars, place 0 shows all, place 1
    // shows the last two and place 3 shows none.
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) SetShown(stars[i], i >= levelPosition);
    if (levelCashText) levelCashText->text = std::to_string(levelCash);

    if (arrow) arrow->RotateArrow();
    SetShown(winPanel, true);
    Invoke("EnableNothanks", kNoThanksDelay, [this] { EnableNothanks(); });

    LEVELMANAGER* lm = LEVELMANAGER::Instance;
    if (lm && lm->level >= 2) RaceAds::EndInterstitialGap();
}

void UiManager::EnableNothanks() {
    // Not while the claim's ad may still pay, nor once it has.
    if (claiming_ || rewardStored_) return;
    SetShown(NoThanksButton, true);
}

void UiManager::UpdateAdCashValue(int amount) {
    // The number is kept beside the text because StoreRewardedCash pays from it.
    rewardedCashAmount = amount;
    if (rewardedCash) rewardedCash->text = AmountText(amount);
}

void UiManager::RewardedCash() {
    if (claiming_ || rewardStored_) return;
    claiming_ = true;
    // The value under the arrow when the player taps is the one paid.
    if (arrow) arrow->StopArrow();
    if (claimButton) claimButton->interactable = false;
    // Nothing leaves the panel while the ad may still pay: its close waits a moment for a
    // reward the network sends late.
    SetShown(NoThanksButton, false);
    // The scene may be gone when the ad answers, so the callback goes through a Ref.
    engine::Ref<UiManager> self(this);
    RaceAds::PlayRewardedAd(
        [self](bool success) {
            UiManager* ui = self.get();
            if (!ui) return;
            // Cleared before the branches below, because EnableNothanks does nothing while it is
            // set.
            ui->claiming_ = false;
            if (success) {
                // The reward is the player's from now on; the coins and the reload follow.
                ui->StoreRewardedCash();
                ui->Invoke("SaveRewardedCash", kSaveRewardDelay, [ui] { ui->SaveRewardedCash(); });
                return;
            }
            // A failed or skipped ad leaves the panel as it was.
            if (ui->arrow) ui->arrow->RotateArrow();
            if (ui->claimButton) ui->claimButton->interactable = true;
            // If the timer from WinPanel is still running it will show the button itself;
            // otherwise the button hidden for the claim must come back now.
            if (!ui->IsInvoking("EnableNothanks")) ui->EnableNothanks();
        },
        "RewardedCashAd");
}

void UiManager::StoreRewardedCash() {
    if (rewardStored_) return;
    rewardStored_ = true;
    SetShown(NoThanksButton, false);
    if (arrow) arrow->StopArrow();
    // WinPanel has already added levelCash, so the reward replaces it rather than adding to it:
    // 1300 cash including 300 for the place, with a reward of 900, becomes 1900.
    cash = cash - levelCash + rewardedCashAmount;
    PrefsManager::SetUserCash(cash);
}

void UiManager::SaveRewardedCash() {
    if (rewardSaved_) return;
    rewardSaved_ = true;
    // Does nothing after a successful ad, which has stored the reward already; a direct call to
    // this method stores it here.
    StoreRewardedCash();

    if (cashAnim) {
        cashAnim->SetActive(true);
        engine::Transform* coins = cashAnim->transform();
        // The count is taken first because each SetParent takes a coin out of the list, which is
        // also why the loop reads child 0 every time. The index only spaces the delays: coin 0
        // starts at once, coin 5 after 0.5 s.
        const int count = coins->childCount();
        for (int i = 0; i < count && coins->childCount() > 0; ++i) {
            engine::Transform* coin = coins->GetChild(0);
            if (auto* effect = coin->GetComponent<CashEffect>()) effect->setDelay(i * kCoinStep);
            coin->SetParent(cashAnimParent ? cashAnimParent->transform() : nullptr);
        }
    }
    if (Audio()) {
        Audio()->EnableHaptic();
        Audio()->PlayRewardedCoinsSfx();
    }
    // The reload waits 1.5 s so that the coins and their sound can play before the scene goes.
    Invoke("reload", kReloadDelay, [this] { reload(); });
}

void UiManager::reload() {
    SplashManager::LoadThroughLoader(SceneId::VehicleRace);
}

void UiManager::ReloadLevel() {
    RaceAds::PlayInterstitialAd("ReloadAd");
    ClickSound();
    SplashManager::LoadThroughLoader();
}

// Requests no ad itself, unlike ReloadLevel, and names the scene the loader should open.
void UiManager::ReloadWithInterstatial() {
    ClickSound();
    SplashManager::LoadThroughLoader(SceneId::VehicleRace);
}

void UiManager::OnClickPrivacyPolicy() {
    ClickSound();
    engine::Application::OpenURL(privacyPolicyUrl);
}

void UiManager::OpenSettings() {
    ClickSound();
    SetShown(SettingsPanel, true);
}

void UiManager::CloseSettings() {
    ClickSound();
    SetShown(SettingsPanel, false);
}
