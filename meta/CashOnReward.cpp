/*
 * Grants a pad's cash once its video reward is due. Awake fills in references left empty, and
 * UpgradeViaVideo hides the button, pays through PayOut and plays the burst.
 */
#include "meta/CashOnReward.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "meta/MetaServices.h"
#include "meta/RewardBtn.h"
#include "meta/UIUpdate.h"
#include "meta/idleManager.h"

void CashOnReward::Awake() {
    if (!RewardVideoBtn) RewardVideoBtn = GetComponent<RewardBtn>();
    if (!CashPool) CashPool = GetComponentInChildren<engine::ParticleSystem>(true);
}

void CashOnReward::UpgradeViaVideo() {
    if (IsAtm) {
        if (RewardVideoBtn) RewardVideoBtn->gameObject()->SetActive(false);
        PayOut();
        if (CashPool) {
            CashPool->gameObject()->SetActive(true);
            CashPool->Play();
        }
        MetaServices::TrackEvent("BuyCashOnAtm");
    }
    if (Cashkuji) {
        if (CashPool) {
            // The burst is detached, keeping its world position, because this object is
            // deactivated below and would take its children with it.
            CashPool->transform()->SetParent(nullptr, true);
            CashPool->gameObject()->SetActive(true);
            CashPool->Play();
        }
        if (RewardVideoBtn) RewardVideoBtn->gameObject()->SetActive(false);
        PayOut();
        gameObject()->SetActive(false);
        MetaServices::TrackEvent("BuyCashOnCashBag");
    }
    MetaServices::PlayBuildingUnlocked();
}

// The total is read before paying, as the count-up needs both ends: 100 with a reward of 50 runs
// from 100 to 150. Without an idleManager the coins are added directly.
void CashOnReward::PayOut() {
    const int cash = UIUpdate::TotalCoins();
    if (idleManager::Instance)
        idleManager::Instance->AnimateText(cash, cash + RewardAmount, kCountSeconds, RewardAmount);
    else
        UIUpdate::AddCoins(RewardAmount);
}
