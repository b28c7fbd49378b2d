/*
 * Turns the walker's presence on a pad into payments until the building is bought. Start restores
 * the state from the saved amount, entering and leaving drive the animations, the counting sound
 * and the idle ad, and each OnTriggerStay makes one payment through StartWorking. The step that
 * reaches the price calls Unlocked, which Start also uses for a stall already paid for. The saved
 * integer decides whether the stall is bought; RemainigPriceToUnlock only feeds the price text.
 */
#include "meta/UnlockStall.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/MetaServices.h"
#include "meta/Meta_PlayerController.h"
#include "meta/UIUpdate.h"

int UnlockStall::Paid() const {
    return engine::PlayerPrefs::GetInt(Key(), 0);
}

bool UnlockStall::IsUnlocked() const {
    return Paid() >= _TotalPriceToUnlcok;
}

void UnlockStall::Start() {
    if (Btn) _BtnAnim = Btn->GetComponent<engine::Animator>();
    const int paid = Paid();
    RemainigPriceToUnlock = _TotalPriceToUnlcok - paid;
    if (borderFill) borderFill->SetFillAmount(0.f);
    ShowProgress(paid);
    const bool done = paid >= _TotalPriceToUnlcok;
    if (ObjToUnlcok) ObjToUnlcok->SetActive(done);
    // Without the sound, but OnUnlock still fires, so its listeners run again each time a bought
    // stall starts.
    if (done) Unlocked(false);
}

void UnlockStall::OnTriggerEnter(engine::Collider* other) {
    Meta_PlayerController* walker = WalkerOf(other);
    if (!walker) return;
    speed = walker->CoinsGivingSpeed;
    walker->StopAnim(true);
    IsEnter = true;
    if (speed <= static_cast<float>(UIUpdate::TotalCoins())) {
        Trigger(_CashAnim, "cashDown");
        Trigger(_BtnAnim, "Down");
        MetaServices::PlayCountingSound();
    }
    // Held off while the walker is on the pad; OnTriggerExit turns it back on.
    MetaServices::SetPlayIdleInterstitial(false);
}

void UnlockStall::OnTriggerStay(engine::Collider* other) {
    Meta_PlayerController* walker = WalkerOf(other);
    if (!walker) return;
    speed = walker->CoinsGivingSpeed;
    StartWorking();
}

void UnlockStall::OnTriggerExit(engine::Collider* other) {
    Meta_PlayerController* walker = WalkerOf(other);
    if (!walker) return;
    IsEnter = false;
    speed = walker->CoinsGivingSpeed;
    Trigger(_CashAnim, "cashUp");
    Trigger(_BtnAnim, "Up");
    MetaServices::StopCountingSound();
    MetaServices::SetPlayIdleInterstitial(true);
}

void UnlockStall::StartWorking() {
    // Compares the untruncated speed: with speed 5.5 and 5 cash nothing is paid. As the step is
    // never larger than a positive speed, a payment cannot take the balance below zero.
    if (speed > static_cast<float>(UIUpdate::TotalCoins())) {
        Trigger(_CashAnim, "cashUp");
        Trigger(_BtnAnim, "Up");
        MetaServices::StopCountingSound();
        return;
    }
    const int step = static_cast<int>(std::trunc(speed));
    const int paid = Paid() + step;
    engine::PlayerPrefs::SetInt(Key(), paid);
    RemainigPriceToUnlock -= step;
    UIUpdate::AddCoins(-step);
    ShowProgress(paid);
    // With price 12 and speed 5 the saved amount goes 5, 10, 15; the third step unlocks, and all
    // 15 have left the cash.
    if (paid >= _TotalPriceToUnlcok) {
        Unlocked(true);
        MetaServices::TrackEvent("BuildingBuyonCash" + Key());
    }
}

void UnlockStall::Unlocked(bool Playound) {
    if (Btn) Btn->SetActive(false);
    // Listeners run before the building is detached and shown.
    OnUnlock.Invoke();
    if (ObjToUnlcok) {
        // Detached from its parent first, so that switching off an object it stood under, such as
        // DisablePanel below, does not hide it.
        ObjToUnlcok->transform()->SetParent(nullptr, true);
        ObjToUnlcok->SetActive(true);
    }
    // Ends the trigger calls that make payments, so nothing more is taken once the stall is
    // bought.
    if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
    if (DisablePanel) DisablePanel->SetActive(false);
    MetaServices::StopCountingSound();
    if (Playound) MetaServices::PlayBuildingUnlocked();
}

void UnlockStall::ShowProgress(int paid) {
    if (borderFill) {
        // A price of 0 or less gives an empty border instead of a division by zero. The clamp
        // covers the overshoot: 15 paid of 12 is 1.25, shown as 1.
        const float f = _TotalPriceToUnlcok > 0
                            ? std::clamp(static_cast<float>(paid) / _TotalPriceToUnlcok, 0.f, 1.f)
                            : 0.f;
        borderFill->SetFillAmount(f);
    }
    if (PrizeTxt) PrizeTxt->text = std::to_string(RemainigPriceToUnlock);
}

void UnlockStall::Trigger(const engine::Ref<engine::Animator>& a, const char* name) {
    if (a) a->SetTrigger(name);
}
