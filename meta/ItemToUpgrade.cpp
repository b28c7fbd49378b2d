/*
 * Hides the item until the pad grants it, then shows it and switches off the button's object.
 */
#include "meta/ItemToUpgrade.h"

#include "engine/core/GameObject.h"
#include "meta/RewardBtn.h"

void ItemToUpgrade::Start() {
    if (Items) Items->SetActive(false);
}

void ItemToUpgrade::UpgradeViaVideo() {
    if (Items) Items->SetActive(true);
    if (RewardVideoBtn) RewardVideoBtn->gameObject()->SetActive(false);
}
