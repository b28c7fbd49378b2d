// Cash stalls: payment per physics step, the unlock at the price, and the saved amount across
// a restart of the preference store.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/Meta_PlayerController.h"
#include "meta/UIUpdate.h"
#include "meta/UnlockStall.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::PlayerPrefs;
using metatest::MetaTest;

constexpr engine::Vector3 kPad{0.f, 0.f, 0.f};
// Twenty units is far outside the pad, whose box reaches one unit from its centre.
constexpr engine::Vector3 kAway{0.f, 0.f, 20.f};

// Adds the walk onto a pad to the town fixture. Because the entering step is free, a test can
// multiply the steps it runs after Enter by the rate per step to get the exact payment.
class StallTest : public MetaTest {
protected:
    // Walker outside, one step to settle, then onto the pad: the enter step pays nothing.
    void Enter(Meta_PlayerController* w) {
        Steps(1);
        w->transform()->SetPosition(kPad);
        Steps(1);
    }
};

// A price that is not a multiple of three shows what happens at the end: the last payment is not
// cut down to the remainder.
TEST_F(StallTest, PaysThreePerStepAndUnlocksAtThePriceWithTheLastStepWhole) {
    PlayerPrefs::SetInt("UserCash", 1000);
    UIUpdate* counter = Counter();
    UnlockStall* s = Stall("Bakery", 100, kPad);
    int unlockCalls = 0;
    s->OnUnlock.AddListener([&] { ++unlockCalls; });
    Meta_PlayerController* w = Walker(kAway);
    Enter(w);
    ASSERT_TRUE(s->IsEnter);
    EXPECT_EQ(s->Paid(), 0);

    // 33 steps of 3 pay 99 of 100, which leaves 1 to pay, 901 in cash and the stall still locked.
    Steps(33);
    EXPECT_EQ(s->Paid(), 99);
    EXPECT_EQ(s->RemainigPriceToUnlock, 1);
    EXPECT_EQ(s->PrizeTxt->text, "1");
    EXPECT_NEAR(s->borderFill->fillAmount(), 0.99f, 1e-5f);
    EXPECT_EQ(counter->Text->text, "901");
    EXPECT_FALSE(s->ObjToUnlcok->activeSelf());

    // The 34th step takes a full 3 although 1 was left, so 102 is paid and the cash drops to 898.
    // The unlock happens within this same step.
    Steps(1);
    EXPECT_EQ(s->Paid(), 102);
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 898);
    EXPECT_TRUE(s->IsUnlocked());
    EXPECT_TRUE(s->ObjToUnlcok->activeSelf());
    EXPECT_EQ(s->ObjToUnlcok->transform()->parent(), nullptr);  // detached to the top level
    EXPECT_FALSE(s->Btn->activeSelf());
    EXPECT_FALSE(s->DisablePanel->activeSelf());
    EXPECT_FALSE(s->GetComponent<engine::Collider>()->enabled());
    EXPECT_EQ(unlockCalls, 1);

    Steps(20);  // the pad is off: no more payments, one event
    EXPECT_EQ(s->Paid(), 102);
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 898);
    EXPECT_EQ(EventCount("BuildingBuyonCashBakery"), 1u);
}

// With 2 in cash a payment of 3 is refused outright, not paid in part. The trigger counts are
// compared with a reading taken after entry, because entering may already have raised the button.
TEST_F(StallTest, TooLittleCashPaysNothingAndRaisesThePadEveryStep) {
    PlayerPrefs::SetInt("UserCash", 2);
    UnlockStall* s = Stall("Bakery", 100, kPad);
    Meta_PlayerController* w = Walker(kAway);
    Enter(w);
    engine::Animator* btn = AnimatorOf(s->Btn.get());
    const int upBefore = btn->TriggerCount("Up");
    EXPECT_EQ(btn->TriggerCount("Down"), 0);  // not pressed on entry without cash
    Steps(5);
    EXPECT_EQ(s->Paid(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 2);
    EXPECT_EQ(btn->TriggerCount("Up") - upBefore, 5);
    EXPECT_EQ(s->_CashAnim->TriggerCount("cashUp") - upBefore, 5);

    // Cash arrives while the walker stays: payment resumes on the next step.
    PlayerPrefs::SetInt("UserCash", 10);
    // Of the 10 now in cash one step takes 3, which leaves 7. The walker does not have to step off
    // and on again.
    Steps(1);
    EXPECT_EQ(s->Paid(), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 7);
}

TEST_F(StallTest, ABoostedWalkerPaysTenPerStep) {
    PlayerPrefs::SetInt("UserCash", 1000);
    UnlockStall* s = Stall("Bakery", 500, kPad);
    Meta_PlayerController* w = Walker(kAway);
    Steps(1);
    w->ActiveSkeets();  // 3.5 x 3 = 10.5 per step, truncated
    Enter(w);
    // Four steps at 10 make 40. If the half were carried over from step to step, the sum would be
    // 42.
    Steps(4);
    EXPECT_EQ(s->Paid(), 40);
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 960);
}

// Covers three launches on one preference file: a part payment, the rest of the price, and a start
// with the stall already paid.
TEST_F(StallTest, PaymentsSurviveARestartAndAPaidStallUnlocksSilentlyAtStart) {
    PlayerPrefs::SetInt("UserCash", 1000);
    {
        UnlockStall* s = Stall("Bakery", 100, kPad);
        Meta_PlayerController* w = Walker(kAway);
        Enter(w);
        Steps(10);
        ASSERT_EQ(s->Paid(), 30);
        w->transform()->SetPosition(kAway);
        Steps(2);
        EXPECT_FALSE(s->IsEnter);
    }
    // The inner scope has ended the old stall and walker pointers, which belong to the engine
    // about to be shut down.
    Relaunch();
    {
        UnlockStall* s = Stall("Bakery", 100, kPad);
        Steps(1);
        EXPECT_EQ(s->RemainigPriceToUnlock, 70);
        EXPECT_EQ(s->PrizeTxt->text, "70");
        EXPECT_NEAR(s->borderFill->fillAmount(), 0.3f, 1e-5f);
        EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 970);
        EXPECT_FALSE(s->ObjToUnlcok->activeSelf());
        // Finish it, then come back once more.
        Meta_PlayerController* w = Walker(kAway);
        Enter(w);
        // 70 are left at 3 per step, so 23 steps would reach only 69 and the 24th completes the
        // price.
        Steps(24);
        ASSERT_TRUE(s->IsUnlocked());
    }
    Relaunch();
    UnlockStall* s = Stall("Bakery", 100, kPad);
    int unlockCalls = 0;
    s->OnUnlock.AddListener([&] { ++unlockCalls; });
    Steps(1);
    EXPECT_TRUE(s->ObjToUnlcok->activeSelf());
    EXPECT_FALSE(s->Btn->activeSelf());
    EXPECT_FALSE(s->GetComponent<engine::Collider>()->enabled());
    // The unlock listeners run at start as well, so code bound to them sees a stall bought on an
    // earlier visit. The purchase event is not reported a second time.
    EXPECT_EQ(unlockCalls, 1);
    EXPECT_EQ(EventCount("BuildingBuyonCashBakery"), 0u);
}

// The walker stands on the first stall alone, ten units from the other. Three steps of 3 still
// show as 9 on both, because the amount is read back under the shared name.
TEST_F(StallTest, TwoStallsUnderOneNameShareTheirSavedAmount) {
    PlayerPrefs::SetInt("UserCash", 1000);
    UnlockStall* a = Stall("Kiosk", 30, kPad);
    UnlockStall* b = Stall("Kiosk", 30, {10.f, 0.f, 0.f});
    Meta_PlayerController* w = Walker(kAway);
    Enter(w);
    Steps(3);
    EXPECT_EQ(a->Paid(), 9);
    EXPECT_EQ(b->Paid(), 9);
}

}  // namespace
