/*
 * Runs the panel that reveals a vehicle bit by bit and offers to unlock it at once for an ad. The
 * stored percentage is the share still covered: it starts at 1 and falls to 0 when the vehicle is
 * complete. OnEnable loads the progress and works out this visit's target, Update runs the fill
 * down to it, and the result goes to PrefsManager. The panel is left through OpenNextPanel or
 * OnClickNoThanksButton; both use closed_ so that the win panel is opened once.
 */
#include "vehicle_race/ui/RewardedPanelHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "boot/AudioManager.h"
#include "boot/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/ui/RaceAds.h"
#include "vehicle_race/ui/RewardedVehicleData.h"
#include "vehicle_race/ui/UiManager.h"

namespace {
void SetShown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
AudioManager* Audio() {
    return AudioManager::instance;
}
}  // namespace

// Turns the covered share into the revealed one: 0.25 gives "75%". The clamp keeps a value just
// below 0 from showing more than 100%.
std::string RewardedPanelHandler::ProgressText(float p) {
    const float done = std::clamp(1.f - p, 0.f, 1.f) * 100.f;
    return std::to_string(static_cast<int>(std::lround(done))) + "%";
}

void RewardedPanelHandler::ShowProgress(float p) {
    if (fillImage) fillImage->SetFillAmount(p);
    if (UnlockPercentage) UnlockPercentage->text = ProgressText(p);
}

// Resets all flags because the panel object can be enabled again, and the previous visit's state
// would block the fill or the exit.
void RewardedPanelHandler::OnEnable() {
    stopLerping = false;
    unlocked = false;
    updateOnce = false;
    closed_ = false;
    claiming_ = false;
    percentage = PrefsManager::VehiclePercentage();
    if (UnlockPercentage) UnlockPercentage->text = ProgressText(percentage);

    vehicleIndex = PrefsManager::VehicleIndex();
    data = nullptr;
    fillImage = nullptr;
    if (vehiclesParent) {
        engine::Transform* list = vehiclesParent->transform();
        for (int i = 0; i < list->childCount(); ++i)
            list->GetChild(i)->gameObject()->SetActive(i == vehicleIndex);
        if (vehicleIndex >= 0 && vehicleIndex < list->childCount())
            data = list->GetChild(vehicleIndex)->GetComponent<RewardedVehicleData>();
    }
    if (!data) {
        // No such vehicle in the list: nothing to offer, go on to the win panel.
        stopLerping = true;
        // Put off through Invoke instead of called directly, since OpenNextPanel switches the
        // parent off and this object is still being enabled.
        Invoke("OpenNextPanel", 0.f, [this] { OpenNextPanel(); });
        return;
    }
    fillImage = data->fillImage;
    if (fillImage) fillImage->SetFillAmount(percentage);

    if (vehicleIndex > 0) {
        const int curLevel = LEVELMANAGER::Instance ? LEVELMANAGER::Instance->curLevel : 0;
        const int d = data->levelUnlocked - curLevel;
        // Splits what is left evenly over the levels to go: from 1 with 4 levels left the target
        // is 0.75, then 0.5 with 3 left, 0.25 with 2, and 0 with 1 or fewer.
        movePercentage = d >= 2 ? percentage - percentage / static_cast<float>(d) : 0.f;
        if (Audio()) Audio()->StartVehicleFillSfx();
    }
    Invoke("EnableNoThanksButton", kNoThanksDelay, [this] { EnableNoThanksButton(); });
}

void RewardedPanelHandler::Update() {
    if (stopLerping) return;
    // The first vehicle is granted on the first frame, and its fill then runs down to 0 just for
    // show. updateOnce stops the grant from being repeated on later frames or at the end of the
    // fill.
    if (vehicleIndex == 0 && !updateOnce) {
        movePercentage = 0.f;
        UnlockVehicle();
        updateOnce = true;
    }
    if (percentage < movePercentage) {
        stopLerping = true;
        // This has to come before SavePercentage: it sets unlocked, which makes the save leave the
        // stored index and percentage as the unlock wrote them.
        if (movePercentage <= 0.f && !updateOnce) UnlockVehicle();
        // Settle on the target rather than one step short of it.
        ShowProgress(std::max(movePercentage, 0.f));
        SavePercentage();
        return;
    }
    ShowProgress(percentage);
    // Taken once per Update call, not scaled by the frame time.
    percentage -= kFillStep;
}

void RewardedPanelHandler::UnlockVehicle() {
    unlocked = true;
    if (claimButton) {
        engine::Transform* t = claimButton->transform();
        // The claim button's first two children are its two faces, before and after the unlock, so
        // their order in the hierarchy matters.
        if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(false);
        if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(true);
    }
    if (Audio()) {
        Audio()->PlayVehicleUnlockSFX();
        Audio()->EnableHaptic();
    }
    // The member vehicleIndex stays unchanged, so data and index still describe the vehicle on
    // screen; the stored index already points to the next one, which starts fully covered at 1.
    PrefsManager::SetVehicleIndex(vehicleIndex + 1);
    PrefsManager::SetVehiclePercentage(1.f);
}

void RewardedPanelHandler::SavePercentage() {
    if (Audio()) Audio()->StopVehicleFillSfx();
    if (unlocked) return;
    // Stores the target, not the value on screen, so leaving in the middle of the fill still keeps
    // this visit's whole step.
    PrefsManager::SetVehiclePercentage(movePercentage);
    if (movePercentage <= kCompleteBelow) {
        PrefsManager::SetVehiclePercentage(1.f);
        ++vehicleIndex;
        PrefsManager::SetVehicleIndex(vehicleIndex);
    }
}

void RewardedPanelHandler::EnableNoThanksButton() {
    // Not while the unlock's ad may still pay.
    if (claiming_) return;
    SetShown(nothanksButtons, true);
}

// One button has two roles: after an unlock it leaves the panel, before that it starts the ad.
void RewardedPanelHandler::OnClickClaim() {
    if (unlocked)
        OnClickNoThanksButton();
    else
        OnCLickUnlockButton();
}

void RewardedPanelHandler::OnCLickUnlockButton() {
    // claiming_ turns away a second tap while an ad is pending, and without data there is no
    // vehicle to grant.
    if (claiming_ || unlocked || !data) return;
    claiming_ = true;
    // Nothing leaves the panel while the ad may still pay (a late reward after its close).
    SetShown(nothanksButtons, false);
    // The panel may be destroyed before the ad answers, so the callback checks a Ref instead of
    // using `this`.
    engine::Ref<RewardedPanelHandler> self(this);
    RaceAds::PlayRewardedAd(
        [self](bool success) {
            RewardedPanelHandler* p = self.get();
            if (!p) return;
            p->claiming_ = false;
            if (p->closed_) return;
            if (!success) {
                // If the opening delay is still running, its own call will show the button in
                // time. If it fired during the ad it was turned away by claiming_, so the button
                // is shown here.
                if (!p->IsInvoking("EnableNoThanksButton")) p->EnableNoThanksButton();
                return;
            }
            // The fill must not overwrite the unlock with its own progress afterwards.
            p->stopLerping = true;
            p->unlocked = true;
            if (Audio()) Audio()->StopVehicleFillSfx();
            if (LEVELMANAGER::Instance) LEVELMANAGER::Instance->MoveCurrLevelToLevel(p->data->type);
            SetShown(p->nothanksButtons, false);
            if (p->UnlockPercentage) p->UnlockPercentage->gameObject()->SetActive(false);
            SetShown(p->claimButton, false);
            if (p->fillImage) p->fillImage->SetFillAmount(0.f);
            if (Audio()) Audio()->PlayVehicleUnlockSFX();
            SetShown(p->confetti, true);
            SetShown(p->secondCanvas, true);
            p->explosionIndex = 0;
            p->StartCoroutine(p->Flashes());
            p->Invoke("OpenNextPanel", kNextPanelDelay, [p] { p->OpenNextPanel(); });
            // Written as soon as the reward arrives rather than when the next panel opens, so
            // closing the game during the celebration does not lose the unlock.
            PrefsManager::SetVehicleIndex(p->vehicleIndex + 1);
            PrefsManager::SetVehiclePercentage(1.f);
        },
        "UnlockVehicle");
}

// Switches the children of LightExplosion on one after another, kFlashStep apart, and leaves them
// on. It continues from explosionIndex, which the caller must set to 0 first.
engine::Coroutine RewardedPanelHandler::Flashes() {
    if (!LightExplosion) co_return;
    engine::Transform* flashes = LightExplosion->transform();
    LightExplosion->SetActive(true);
    while (explosionIndex < flashes->childCount()) {
        flashes->GetChild(explosionIndex)->gameObject()->SetActive(true);
        ++explosionIndex;
        co_await engine::WaitForSeconds(kFlashStep);
    }
}

// Saves nothing itself: it is used after an unlock that is already stored, or when there was no
// vehicle to offer.
void RewardedPanelHandler::OpenNextPanel() {
    if (closed_) return;
    closed_ = true;
    SetShown(secondCanvas, false);
    if (UiManager::instance) UiManager::instance->WinPanel();
    if (engine::Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
}

// Saves before leaving, which also stops the fill sound if the bar is still moving.
void RewardedPanelHandler::OnClickNoThanksButton() {
    if (closed_) return;
    closed_ = true;
    SavePercentage();
    if (Audio()) Audio()->PlayButtonClickSfx();
    SetShown(secondCanvas, false);
    if (UiManager::instance) UiManager::instance->WinPanel();
    SetShown(Parent, false);
}
