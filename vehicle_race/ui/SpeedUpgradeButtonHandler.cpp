/*
 * Sells speed steps for one form, paid with cash or with a rewarded ad. Start copies price and
 * level from the form's row of the shared table, and CheckCash compares that price with
 * UiManager's cash to choose the mode. Both routes raise the row, save it and then let every
 * button in handlers check again, because one purchase can leave the others too expensive.
 */
#include "vehicle_race/ui/SpeedUpgradeButtonHandler.h"

#include <cstdint>
#include <limits>

#include "boot/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "vehicle_race/SpeedUpgradePrefs.h"
#include "vehicle_race/VehicleDataSO.h"
#include "vehicle_race/ui/AmountText.h"
#include "vehicle_race/ui/RaceAds.h"
#include "vehicle_race/ui/UiManager.h"

// Computed in 64 bits because amount * 3 would overflow an int from 715827883 on; a result beyond
// the int range stays at the maximum. A price of 75 gives 225 / 2 = 112.
int SpeedUpgradeButtonHandler::NextPrice(int amount) {
    const int64_t next = static_cast<int64_t>(amount) * 3 / 2;
    return next > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                  : static_cast<int>(next);
}

// Returns a pointer into the shared table, so edits through it change the table itself. Null when
// the table or the form's row is absent.
VehicleData* SpeedUpgradeButtonHandler::Row() const {
    if (!vehicleData) return nullptr;
    for (VehicleData& row : vehicleData->data)
        if (row.vehicleType == vehicleType) return &row;
    return nullptr;
}

void SpeedUpgradeButtonHandler::Start() {
    VehicleData* row = Row();
    if (!row) return;
    amount = row->stats.amount;
    level = row->stats.speedLevel;
    CheckCash();
}

void SpeedUpgradeButtonHandler::CheckCash() {
    if (levelText) levelText->text = "LEVEL " + std::to_string(level);
    // Without a UiManager the player counts as having 0, which turns any positive price into an ad
    // offer. Cash equal to the price is enough to buy.
    const int held = UiManager::instance ? UiManager::instance->cash : 0;
    if (held < amount) {
        isAd = true;
        if (cash) cash->SetActive(false);
        if (ad) ad->SetActive(true);
    } else if (cashText) {
        cashText->text = AmountText(amount);
    }
}

// Price and saving are left to the caller, since an ad upgrade keeps the price and a purchase
// raises it.
void SpeedUpgradeButtonHandler::Upgrade(VehicleData& row) {
    row.stats.upgradeFactor += speedUpgrade;
    row.stats.speedLevel += 1;
    level = row.stats.speedLevel;
}

void SpeedUpgradeButtonHandler::OnClickUpdateSpeed() {
    if (isAd) {
        engine::Ref<SpeedUpgradeButtonHandler> self(this);
        RaceAds::PlayRewardedAd(
            [self](bool success) {
                SpeedUpgradeButtonHandler* b = self.get();
                if (!b || !success) return;
                VehicleData* row = b->Row();
                if (!row) return;
                b->Upgrade(*row);
                SpeedUpgradePrefs::SaveUpgrade(*row);
                if (AudioManager::instance) AudioManager::instance->PlayVehicleUpgradeSound();
                for (SpeedUpgradeButtonHandler* h : b->handlers)
                    if (h) h->CheckCash();
            },
            "PowerUpgradeAd");
        return;
    }
    UiManager* ui = UiManager::instance;
    VehicleData* row = Row();
    if (!ui || !row || ui->cash < amount) return;
    Upgrade(*row);
    // The old price is paid before the next one is set: with 500 cash and a price of 200, 300 cash
    // remains and the new price is 300, still affordable.
    ui->cash -= row->stats.amount;
    ui->UpdateCash();
    row->stats.amount = NextPrice(row->stats.amount);
    amount = row->stats.amount;
    // The cash is stored at the moment it is spent, with what it bought: a restart or a crash
    // before the win panel finds both, never one without the other.
    SpeedUpgradePrefs::SavePurchase(*row, ui->cash);
    if (AudioManager::instance) AudioManager::instance->PlayVehicleUpgradeSound();
    for (SpeedUpgradeButtonHandler* h : handlers)
        if (h) h->CheckCash();
}
