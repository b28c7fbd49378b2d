// The hover-board pad and the boost: the fill, the "Skeets" ad, the boosted walker values for
// SkeetsTime seconds and their exact restore; a refused ad leaves the pad off.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/data/DataErrors.h"
#include "engine/data/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsPrefabLoaders.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/MetaPrefabLoaders.h"
#include "meta/Meta_PlayerController.h"
#include "meta/UIUpdate.h"
#include "meta/hoverBordActiver.h"
#include "meta/idleManager.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::GameObject;
using metatest::MetaTest;

// Well outside the pad's trigger, which is 2 units wide and sits at the origin, so the fill cannot
// start until a test moves the walker.
constexpr engine::Vector3 kAway{0.f, 0.f, 20.f};

// A snapshot of what a boost changes on the walker, so that the states before, during and after
// can be compared as a whole.
struct Values {
    float moveSpeed, rotateSpeed, coins, walk, capsule;
    bool skates;
};

// `skates` is true when both skates and the wind effect are active together; a mix of on and off
// reads as false.
Values Read(const Meta_PlayerController* w) {
    return {
        w->moveSpeed,
        w->rotateSpeed,
        w->CoinsGivingSpeed,
        w->WalkAnim,
        w->GetComponent<engine::CapsuleCollider>()->height(),
        w->LeftSkeets->activeSelf() && w->RightSkeets->activeSelf() && w->WindEffect->activeSelf()};
}

// Compares field by field so that a failure names the value that differs.
void ExpectValues(const Values& got, const Values& want) {
    EXPECT_FLOAT_EQ(got.moveSpeed, want.moveSpeed);
    EXPECT_FLOAT_EQ(got.rotateSpeed, want.rotateSpeed);
    EXPECT_FLOAT_EQ(got.coins, want.coins);
    EXPECT_FLOAT_EQ(got.walk, want.walk);
    EXPECT_FLOAT_EQ(got.capsule, want.capsule);
    EXPECT_EQ(got.skates, want.skates);
}

// Boosting doubles the move speed from -5 to -10, triples the coin speed from 3.5 to 10.5 and
// raises rotation from 100 to 250. The sign of the move speed stays negative.
constexpr Values kNormal{-5.f, 100.f, 3.5f, 0.17f, 2.719255f, false};
constexpr Values kBoosted{-10.f, 250.f, 10.5f, 1.f, 3.45f, true};

// Sets up a walker, a manager and one drop point with a pad template. No ads are enabled here, so
// a test that wants a paid ad has to call EnableAds itself.
class BoostTest : public MetaTest {
protected:
    void SetUp() override {
        // The loaders go in before the JSON is parsed into a prefab, because its component types
        // are looked up by name.
        engine::RegisterPhysicsPrefabLoaders();
        RegisterMetaPrefabLoaders();
        walker = Walker(kAway);
        mgr = Manager(nullptr);
        mgr->controller = walker;
        point = GameObject::Create("BootPt");
        point->transform()->SetPosition({0.f, 0.f, 0.f});
        mgr->bootPts = {point->transform()};
        engine::DataErrors errors;
        // The pad template: a trigger with the pad behaviour.
        mgr->boot =
            engine::Prefab::FromJson(nlohmann::json::parse(R"({"name": "HoverPad", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                {"type": "hoverBordActiver"}]})"),
                                     "data/meta/test_pad.json", errors);
        ASSERT_TRUE(errors.ok()) << errors.Format();
        // Switched on after the walker, drop point and pad template are assigned, so the step that
        // follows runs with them in place.
        mgr->gameObject()->SetActive(true);
        Steps(1);
    }
    // Lets the manager drop its items and waits until the pad has come down. The search includes
    // inactive objects, and the result is null if no pad appeared, so callers assert it first.
    hoverBordActiver* DropPad() {
        mgr->ActiveRewardedItems();
        Steps(150);  // landed
        return point->GetComponentInChildren<hoverBordActiver>(true);
    }
    Meta_PlayerController* walker = nullptr;
    idleManager* mgr = nullptr;
    GameObject* point = nullptr;
};

TEST_F(BoostTest, TheWalkerStartsWithTheNormalValues) {
    ExpectValues(Read(walker), kNormal);
}

// Follows one boost from the landed pad through the ad to its expiry. Fill grows by 0.01 a step
// and the pad asks for the ad at 0.95.
TEST_F(BoostTest, APaidSkeetsAdBoostsForSkeetsTimeAndRestoresTheNormalValuesExactly) {
    ASSERT_TRUE(EnableAds());
    hoverBordActiver* pad = DropPad();
    ASSERT_NE(pad, nullptr);
    EXPECT_FLOAT_EQ(pad->transform()->localPosition().y, 0.f);
    walker->transform()->SetPosition(point->transform()->position());
    // The step that registers the entry adds no fill, so it is kept apart from the 93 that bring
    // the fill to 0.93.
    Steps(1);   // enter
    Steps(93);  // 0.93
    EXPECT_FALSE(pad->Flag);
    EXPECT_NEAR(pad->fill(), 0.93f, 1e-4f);
    Steps(3);  // 0.95 (give or take the float sum): asks
    EXPECT_TRUE(pad->Flag);
    // With its collider off, the pad takes no further trigger contact while the ad is running.
    EXPECT_FALSE(pad->GetComponent<engine::BoxCollider>()->enabled());
    WaitForAdToClose();
    Steps(2);
    ASSERT_TRUE(mgr->boosted());
    ExpectValues(Read(walker), kBoosted);
    EXPECT_TRUE(mgr->BootsUI->activeSelf());
    EXPECT_FALSE(point->activeSelf());
    Steps(10);
    EXPECT_EQ(point->transform()->childCount(), 0);  // the used pad is gone
    EXPECT_LT(mgr->BootsFillimage->fillAmount(), 1.f);

    // Some steps of the boost have already passed, so waiting the full SkeetsTime from here goes
    // beyond its end.
    Seconds(mgr->SkeetsTime);
    EXPECT_FALSE(mgr->boosted());
    ExpectValues(Read(walker), kNormal);
    EXPECT_FALSE(mgr->BootsUI->activeSelf());
    EXPECT_TRUE(point->activeSelf());
}

TEST_F(BoostTest, ARefusedSkeetsAdGrantsNothingAndLeavesThePadOff) {
    hoverBordActiver* pad = DropPad();  // no ads facade
    ASSERT_NE(pad, nullptr);
    walker->transform()->SetPosition(point->transform()->position());
    // At 0.01 a step this is enough to pass 0.95, so the request has been made and refused.
    Steps(100);
    EXPECT_TRUE(pad->Flag);
    EXPECT_FALSE(pad->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(mgr->boosted());
    ExpectValues(Read(walker), kNormal);
    // The walker is still standing on the pad, so these steps would reveal a second request or a
    // late grant.
    Steps(50);
    EXPECT_EQ(point->transform()->childCount(), 1);  // still there, still off
    EXPECT_FALSE(pad->GetComponent<engine::BoxCollider>()->enabled());
}

// Starts a boost while a cash count-up and a falling pot are both under way. Both must still reach
// their end state: the full balance shown and stored, and the pot on the ground.
TEST_F(BoostTest, BoostStartDoesNotStrandACountUpOrAFallingCashPot) {
    // Stored before the counter is created, so it starts from 1000 instead of the 100 of a fresh
    // install.
    engine::PlayerPrefs::SetInt("UserCash", 1000);
    UIUpdate* counter = Counter();
    GameObject* cashPt = GameObject::Create("CashPt");
    mgr->CashPts = {cashPt->transform()};
    engine::DataErrors errors;
    mgr->Cashpot = engine::Prefab::FromJson(nlohmann::json::parse(R"({"name": "Pot"})"),
                                            "data/meta/test_pot.json", errors);
    ASSERT_TRUE(errors.ok());
    mgr->ActiveRewardedItems();
    mgr->AnimateText(1000, 1500, 2.f, 500);
    // A few steps put the count-up and the fall in progress, which is the state the boost start
    // has to cope with.
    Steps(5);
    mgr->ActiveSkeets();
    Steps(100);
    EXPECT_EQ(counter->Text->text, "1500");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("UserCash"), 1500);
    EXPECT_FLOAT_EQ(cashPt->transform()->GetChild(0)->localPosition().y, 0.f);
}

}  // namespace
