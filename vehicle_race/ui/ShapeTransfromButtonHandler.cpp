/*
 * Handles a form button from its opening picture cycle to the switch of the player's vehicle. A
 * coroutine started on enable swaps pictures until StopAnimation is set from outside, then gives
 * way to the form's own picture. A tap tells the player first and UiManager second, which resets
 * the look of the other buttons. The ad route makes the same two calls a moment after the reward.
 */
#include "vehicle_race/ui/ShapeTransfromButtonHandler.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ui/RaceAds.h"
#include "vehicle_race/ui/UiManager.h"

namespace {
void SetShown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void ShapeTransfromButtonHandler::Start() {
    if (ButtonShape == VehicleType::Stickman) {
        SetShown(selected, true);
        SetShown(NotSelected, false);
    }
}

void ShapeTransfromButtonHandler::OnEnable() {
    // Without frames no coroutine runs, so StopAnimation has no effect and revealed() stays false.
    if (sprites.empty()) return;
    StartCoroutine(Reveal());
}

engine::Coroutine ShapeTransfromButtonHandler::Reveal() {
    while (true) {
        co_await engine::WaitForSeconds(kFrameTime);
        if (index >= static_cast<int>(sprites.size())) index = 0;
        if (animation) animation->sprite = sprites[index];
        ++index;
        // The flag is read once per frame step, so the own picture can follow it by up to about
        // 0.2 + 0.3 = 0.5 s.
        if (StopAnimation) {
            co_await engine::WaitForSeconds(kRevealEnd);
            if (animation) animation->SetEnabled(false);
            if (vehicle) vehicle->SetEnabled(true);
            revealed_ = true;
            co_return;
        }
    }
}

void ShapeTransfromButtonHandler::OnClickButton() {
    if (player) player->OnChangeNewController(ButtonShape);
    // The button sets its own look here because VehicleChanged skips the one whose shape was
    // chosen.
    SetShown(selected, true);
    SetShown(NotSelected, false);
    SetShown(hand, false);
    if (UiManager::instance) {
        UiManager::instance->VehicleChanged(ButtonShape);
        if (ButtonShape == VehicleType::HoverBoard) UiManager::instance->DisableButtons();
    }
}

void ShapeTransfromButtonHandler::OnCLickHOverBoard() {
    if (hoverboardAdAsked_) return;
    hoverboardAdAsked_ = true;
    // The ad can answer after this button is destroyed, so the callback holds a Ref and checks it
    // instead of using this.
    engine::Ref<ShapeTransfromButtonHandler> self(this);
    RaceAds::PlayRewardedAd(
        [self](bool success) {
            ShapeTransfromButtonHandler* b = self.get();
            if (!b) return;
            if (!success) {
                b->hoverboardAdAsked_ = false;  // the player may try again
                return;
            }
            b->Invoke("InvokeHoverboard", kHoverboardDelay, [b] { b->InvokeHoverboard(); });
        },
        "HOverboardAd");
}

void ShapeTransfromButtonHandler::InvokeHoverboard() {
    if (player) player->OnChangeNewController(ButtonShape);
    if (UiManager::instance) UiManager::instance->VehicleChanged(ButtonShape);
    if (ButtonShape == VehicleType::HoverBoard) {
        if (UiManager::instance) UiManager::instance->DisableButtons();
        gameObject()->SetActive(false);
    }
}

void ShapeTransfromButtonHandler::ShowhandTutorial() {
    if (IsShown()) SetShown(hand, true);
}

void ShapeTransfromButtonHandler::DisableHand() {
    if (IsShown()) SetShown(hand, false);
}
