// Rewarded pads: a building pad saved as 10 and shown again on the next visit, a declined ad,
// and the ATM and cash bag whose reward is stored when granted, not when the count-up ends.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/CashOnReward.h"
#include "meta/ItemToUpgrade.h"
#include "meta/Meta_PlayerController.h"
#include "meta/RewardBtn.h"
#include "meta/UIUpdate.h"
#include "meta/idleManager.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using metatest::MetaTest;

constexpr engine::Vector3 kPad{0.f, 0.f, 0.f};
constexpr engine::Vector3 kAway{0.f, 0.f, 20.f};

class RewardTest : public MetaTest {
protected:
    // A building pad: parent `key`, the pad with its animator and fill, an ItemToUpgrade
    // showing `building`.
    RewardBtn* BuildingPad(const std::string& key) {
        engine::AwakeBatch batch;  // wired before Awake and OnEnable, as the scene build does
        GameObject* parent = GameObject::Create(key);
        GameObject* pad = PadObject("Pad", kPad, parent->transform());
        pad->AddComponent<engine::Animator>();
        auto* btn = pad->AddComponent<RewardBtn>();
        btn->Parent = parent;
        btn->IsBuilding = true;
        btn->Btn = GameObject::Create("Btn", pad->transform());
        btn->FillBar = GameObject::Create("Fill")->AddComponent<engine::Image>();
        GameObject* building = GameObject::Create("Building", parent->transform());
        GameObject* itemGo = GameObject::Create("Item", parent->transform());
        auto* item = itemGo->AddComponent<ItemToUpgrade>();
        item->Items = building;
        item->RewardVideoBtn = btn;
        btn->Item = item;
        return btn;
    }
    CashOnReward* CashPad(int amount, bool atm, bool bag) {
        engine::AwakeBatch batch;
        GameObject* parent = GameObject::Create("CashPad");
        GameObject* pad = PadObject("Pad", kPad, parent->transform());
        auto* btn = pad->AddComponent<RewardBtn>();
        btn->Parent = parent;
        GameObject* bagGo = GameObject::Create("Bag", parent->transform());
        auto* cash = bagGo->AddComponent<CashOnReward>();
        cash->RewardVideoBtn = btn;
        cash->RewardAmount = amount;
        cash->IsAtm = atm;
        cash->Cashkuji = bag;
        GameObject* pool = GameObject::Create("CashPool", bagGo->transform());
        pool->SetActive(false);
        cash->CashPool = pool->AddComponent<engine::ParticleSystem>();
        btn->Item = cash;
        return cash;
    }
    void WalkOn(Meta_PlayerController* w) {
        w->transform()->SetPosition(kPad);
        Steps(2);  // enter, then the first step inside fills the pad at once
    }
};

TEST_F(RewardTest, ABuildingPadSavesTheUnlockAndShowsItAgainOnTheNextVisit) {
    ASSERT_TRUE(EnableAds());
    RewardBtn* pad = BuildingPad("Fountain");
    auto* item = static_cast<ItemToUpgrade*>(pad->Item.get());
    Meta_PlayerController* w = Walker(kAway);
    Steps(1);
    EXPECT_FALSE(item->Items->activeSelf());  // hidden at start
    WalkOn(w);
    EXPECT_TRUE(pad->flag);
    EXPECT_EQ(AnimatorOf(pad->gameObject())->TriggerCount("Down"), 1);
    EXPECT_EQ(w->animator->GetFloat("Forward"), 0.f);
    WaitForAdToClose();
    Steps(5);
    EXPECT_EQ(PlayerPrefs::GetInt("Fountain"), 10);
    EXPECT_TRUE(pad->IsBuldingUnlockedonAD());
    EXPECT_TRUE(item->Items->activeSelf());
    EXPECT_FALSE(pad->gameObject()->activeSelf());  // the item takes the pad away
    EXPECT_EQ(EventCount("UnlockFountain"), 1u);

    Relaunch();
    pad = BuildingPad("Fountain");
    item = static_cast<ItemToUpgrade*>(pad->Item.get());
    Steps(20);  // 0.4 s: not yet
    EXPECT_FALSE(item->Items->activeSelf());
    Steps(6);  // past 0.51 s
    EXPECT_TRUE(item->Items->activeSelf());
    EXPECT_FALSE(pad->Btn->activeSelf());
    EXPECT_EQ(EventCount("UnlockFountain"), 0u);
}

TEST_F(RewardTest, WithoutAnAdNothingIsGrantedAndThePadAsksNoMoreThisVisit) {
    RewardBtn* pad = BuildingPad("Fountain");  // no ads facade: every request is refused
    auto* item = static_cast<ItemToUpgrade*>(pad->Item.get());
    Meta_PlayerController* w = Walker(kAway);
    Steps(1);
    WalkOn(w);
    EXPECT_TRUE(pad->flag);
    EXPECT_FALSE(item->Items->activeSelf());
    EXPECT_TRUE(pad->Btn->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey("Fountain"));
    // Leaving empties the fill; coming back fills it but does not ask again.
    w->transform()->SetPosition(kAway);
    Steps(2);
    EXPECT_EQ(pad->fill(), 0.f);
    EXPECT_EQ(AnimatorOf(pad->gameObject())->TriggerCount("Up"), 1);
    WalkOn(w);
    EXPECT_GE(pad->fill(), 0.95f);
    EXPECT_FALSE(item->Items->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey("Fountain"));
    EXPECT_EQ(EventCount("UnlockFountain"), 0u);
}

TEST_F(RewardTest, TheAtmStoresItsRewardAtOnceAndCountsUpOverTwoSeconds) {
    PlayerPrefs::SetInt("UserCash", 1000);
    UIUpdate* counter = Counter();
    GameObject* mgrGo = GameObject::Create("idleManager");
    mgrGo->AddComponent<idleManager>();
    CashOnReward* atm = CashPad(500, true, false);
    Steps(1);
    atm->UpgradeViaVideo();
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 1500);  // stored when granted
    EXPECT_EQ(counter->Text->text, "1000");
    EXPECT_FALSE(atm->RewardVideoBtn->gameObject()->activeSelf());
    EXPECT_TRUE(atm->CashPool->gameObject()->activeSelf());
    EXPECT_EQ(EventCount("BuyCashOnAtm"), 1u);
    Steps(50);  // half way
    const int shown = std::stoi(counter->Text->text);
    EXPECT_GT(shown, 1000);
    EXPECT_LT(shown, 1500);
    Steps(52);
    EXPECT_EQ(counter->Text->text, "1500");
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 1500);
}

TEST_F(RewardTest, ASceneChangeDuringTheCountUpKeepsTheReward) {
    PlayerPrefs::SetInt("UserCash", 1000);
    engine::SceneManager::Register(0, "Loader", [](engine::Scene&) {});
    Counter();
    GameObject::Create("idleManager")->AddComponent<idleManager>();
    CashOnReward* bag = CashPad(150, false, true);
    Steps(1);
    bag->UpgradeViaVideo();
    EXPECT_EQ(EventCount("BuyCashOnCashBag"), 1u);
    EXPECT_FALSE(bag->gameObject()->activeSelf());             // the bag itself goes
    EXPECT_EQ(bag->CashPool->transform()->parent(), nullptr);  // its cash burst stays
    Steps(10);
    te->engine().SwitchScene(0);
    Steps(5);
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 1150);
    Relaunch();
    EXPECT_EQ(UIUpdate::TotalCoins(), 1150);
}

}  // namespace
