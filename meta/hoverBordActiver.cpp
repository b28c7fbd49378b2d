/*
 * Fills a ring while the walker stands in the trigger and, near full, asks for a rewarded ad whose
 * paid result starts the boost and destroys the pad. Entering switches the idle interstitial off;
 * leaving switches it on again and empties the ring.
 */
#include "meta/hoverBordActiver.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "meta/MetaServices.h"
#include "meta/Stall.h"
#include "meta/idleManager.h"

void hoverBordActiver::SetFill(float f) {
    fill_ = std::clamp(f, 0.f, 1.f);
    if (RoundImage) RoundImage->SetFillAmount(fill_);
}

void hoverBordActiver::ResetBar() {
    SetFill(0.f);
}

void hoverBordActiver::OnEnable() {
    ResetBar();
}

void hoverBordActiver::OnTriggerEnter(engine::Collider* other) {
    if (Stall::WalkerOf(other)) MetaServices::SetPlayIdleInterstitial(false);
}

void hoverBordActiver::OnTriggerStay(engine::Collider* other) {
    if (Stall::WalkerOf(other)) StartWorking();
}

void hoverBordActiver::OnTriggerExit(engine::Collider* other) {
    if (!Stall::WalkerOf(other)) return;
    ResetBar();
    MetaServices::SetPlayIdleInterstitial(true);
}

void hoverBordActiver::StartWorking() {
    SetFill(fill_ + kFillPerStep);
    // That takes about 95 unbroken steps. Flag is set before the request, so further steps cannot
    // ask for a second ad.
    if (!Flag && fill_ >= 0.95f) {
        Flag = true;
        GrantReward();
        if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
    }
}

void hoverBordActiver::GrantReward() {
    // The result may arrive after the pad is gone, so the callback holds a Ref and tests it.
    engine::Ref<hoverBordActiver> self(this);
    MetaServices::PlayRewardedAd(
        [self](bool rewarded) {
            if (self) self->OnAdResult(rewarded);
        },
        "Skeets");
}

void hoverBordActiver::OnAdResult(bool rewarded) {
    if (!rewarded) return;
    MetaServices::SkeetsGain();
    if (idleManager::Instance) idleManager::Instance->ActiveSkeets();
    DestroyObj();
}

// A delayed destroy rather than a named invoke: the boost hides the pads at once, and the
// used pad must still go.
void hoverBordActiver::DestroyObj() {
    engine::Object::Destroy(gameObject(), kDestroyDelay);
}
