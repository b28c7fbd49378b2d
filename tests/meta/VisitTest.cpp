// A visit of the town: the first visit with the guide line, paying the first building, the
// next visit, the walker on the joystick, and the two ways out.
#include <gtest/gtest.h>

#include "boot/SplashManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/data/DataErrors.h"
#include "engine/data/Prefab.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/FinishDoor.h"
#include "meta/Meta_PlayerController.h"
#include "meta/UnlockStall.h"
#include "meta/idleManager.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Vector3;
using metatest::MetaTest;

constexpr Vector3 kFirstPad{-5.f, 0.f, 4.f};
constexpr Vector3 kStart{0.f, 0.f, 14.f};

// Tests set the saved preferences before calling Visit, so that the manager starts with them.
// After Relaunch a test calls Visit again to build the town anew from what was saved.
class VisitTest : public MetaTest {
protected:
    // The town of the test: the first stall (price 30), the walker, the controller with one
    // cash-pot point and one hover-board point, entered as the scene build would.
    void Visit() {
        first = Stall("Bakery", 30, kFirstPad);
        walker = Walker(kStart);
        mgr = Manager(first);
        mgr->controller = walker;
        // The list holds pointers to the manager's own vectors, so push_back fills the manager and
        // not a copy.
        for (auto [pts, name] :
             {std::pair{&mgr->CashPts, "CashPt"}, std::pair{&mgr->bootPts, "BootPt"}}) {
            GameObject* p = GameObject::Create(name);
            p->transform()->SetPosition({10.f, 0.f, 0.f});
            pts->push_back(p->transform());
        }
        engine::DataErrors errors;
        // A name is all these prefabs need here: the tests only look at whether a child appears
        // and how high it stands.
        mgr->Cashpot = engine::Prefab::FromJson(nlohmann::json::parse(R"({"name": "Pot"})"),
                                                "data/meta/pot.json", errors);
        mgr->boot = engine::Prefab::FromJson(nlohmann::json::parse(R"({"name": "Board"})"),
                                             "data/meta/board.json", errors);
        // A failed ASSERT returns from Visit only, not from the test that called it, so the test
        // would go on with a manager that was not activated.
        ASSERT_TRUE(errors.ok());
        // Activation comes after the controller, the points and the prefabs are set, so the
        // manager starts with all of them in place.
        mgr->gameObject()->SetActive(true);
        Steps(1);
    }
    // Looked up on each call, so after a second Visit it gives the new manager's line.
    engine::LineRenderer* line() const { return mgr->TutorialRenderer.get(); }

    // These three are null until Visit fills them, and a second Visit replaces them. The joystick
    // test sets only the walker.
    UnlockStall* first = nullptr;
    Meta_PlayerController* walker = nullptr;
    idleManager* mgr = nullptr;
};

TEST_F(VisitTest, TheFirstVisitShowsTheGuideLineAndTheExitButtonAfterFiveSeconds) {
    // The saved level becomes the suffix of the event name, hence MetaStart_3 below.
    PlayerPrefs::SetInt("LevelIndex", 3);
    Visit();
    EXPECT_EQ(idleManager::Instance, mgr);
    EXPECT_TRUE(mgr->AllOwToFollowTrail);
    EXPECT_FALSE(mgr->OtherRoom->activeSelf());
    EXPECT_TRUE(line()->gameObject()->activeSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"MetaStart_3"}));
    // The line's far point follows the walker, relative to the line's origin.
    walker->transform()->SetPosition({2.f, 0.f, 10.f});
    Steps(1);
    EXPECT_FLOAT_EQ(line()->GetPosition(1).x, 2.f);
    EXPECT_FLOAT_EQ(line()->GetPosition(1).y, 0.01f);
    EXPECT_FLOAT_EQ(line()->GetPosition(1).z, 4.f);

    EXPECT_FALSE(mgr->ExitBtn->activeSelf());
    // At 50 steps a second the two single steps so far add 0.04 s, so the button is checked at
    // about 4.94 s and again at about 5.09 s, on either side of the five seconds.
    Seconds(4.9);
    EXPECT_FALSE(mgr->ExitBtn->activeSelf());
    Seconds(0.15);
    EXPECT_TRUE(mgr->ExitBtn->activeSelf());
}

TEST_F(VisitTest, PayingTheFirstBuildingMovesTheLineToTheGateDropsItemsAndTheNextVisitHidesIt) {
    // 100 covers the first stall's price of 30, so the payment can finish.
    PlayerPrefs::SetInt("UserCash", 100);
    Visit();
    walker->transform()->SetPosition(kFirstPad);
    // Twelve steps are 0.24 s: long enough to pay, yet short enough that the dropped items are
    // still at their starting height when checked below.
    Steps(12);
    ASSERT_TRUE(first->IsUnlocked());
    EXPECT_EQ(idleManager::index(), 1);
    EXPECT_FLOAT_EQ(line()->transform()->position().x, 3.f);    // the gate's x and z
    EXPECT_FLOAT_EQ(line()->transform()->position().y, 0.01f);  // its own height
    EXPECT_FLOAT_EQ(line()->transform()->position().z, -36.f);
    EXPECT_TRUE(mgr->AllOwToFollowTrail);  // this visit: still following, from the gate
    EXPECT_TRUE(line()->gameObject()->activeSelf());
    EXPECT_FALSE(mgr->OtherRoom->activeSelf());
    // The braces copy the two vectors, but the copied entries still point to the same transforms,
    // so the children seen are the real ones.
    for (const auto& pts : {mgr->CashPts, mgr->bootPts}) {
        ASSERT_EQ(pts[0]->childCount(), 1);
        EXPECT_FLOAT_EQ(pts[0]->GetChild(0)->localPosition().y, 2.f);  // dropped from above
    }
    Seconds(2.7);
    for (const auto& pts : {mgr->CashPts, mgr->bootPts})
        EXPECT_FLOAT_EQ(pts[0]->GetChild(0)->localPosition().y, 0.f);

    // The manager and walker are built again after this, so the unlocked state seen below has to
    // come from the saved preferences. The other room, still closed in the visit that paid, is
    // open from the start now.
    Relaunch();
    Visit();
    EXPECT_FALSE(mgr->AllOwToFollowTrail);
    EXPECT_FALSE(line()->gameObject()->activeSelf());
    EXPECT_TRUE(mgr->OtherRoom->activeSelf());
    EXPECT_EQ(mgr->CashPts[0]->childCount(), 1);  // the items come every visit
    EXPECT_EQ(idleManager::index(), 1);
}

TEST_F(VisitTest, TheFinishDoorEndsTheVisitAndLoadsTheLoaderAfterOnePointTwoSeconds) {
    PlayerPrefs::SetInt("LevelIndex", 4);
    // Gives build index 0 an empty scene, so that the load at the end of the visit has a target.
    engine::SceneManager::Register(0, "Loader", [](engine::Scene&) {});
    // Starts at a value other than the expected 1, so the last check proves that leaving the town
    // changed it.
    SplashManager::SceneIndex = 2;
    Visit();
    GameObject* door = PadObject("FinishDoor", {0.f, 0.f, -37.f});
    auto* anim = door->AddComponent<engine::Animator>();
    auto* fd = door->AddComponent<FinishDoor>();
    fd->_door = anim;
    // One step lets the door start up and switch its animator off, which the next line relies on.
    Steps(1);
    EXPECT_FALSE(anim->enabled());
    // Drops the start event, so the list below holds only what the door causes.
    events.clear();
    const int scene = te->engine().activeScene().buildIndex();

    walker->transform()->SetPosition({0.f, 0.f, -37.f});
    Steps(2);
    EXPECT_TRUE(anim->enabled());
    EXPECT_EQ(events, (std::vector<std::string>{"MetaEndoOnGate4", "Meta_End4"}));
    EXPECT_TRUE(mgr->FadeScreen->activeSelf());
    // Ending through the door clears this flag; the exit button, tested below, leaves it set.
    EXPECT_FALSE(walker->NotFinish);
    EXPECT_FLOAT_EQ(walker->animator->GetFloat("Forward"), walker->WalkAnim);
    // The exit button as well: the visit still ends once.
    mgr->PlayerCompleteMeta(false);
    // A second event would show that the visit had ended twice.
    EXPECT_EQ(events.size(), 2u);

    // Counted from the move onto the door, the checks come at about 1.14 s and 1.34 s, on either
    // side of the 1.2 s delay.
    Seconds(1.1);
    EXPECT_EQ(te->engine().activeScene().buildIndex(), scene);
    Seconds(0.2);
    EXPECT_EQ(te->engine().activeScene().buildIndex(), 0);
    EXPECT_EQ(SplashManager::SceneIndex, 1);
}

TEST_F(VisitTest, TheExitButtonLeavesAfterHalfASecondWithOneEvent) {
    engine::SceneManager::Register(0, "Loader", [](engine::Scene&) {});
    Visit();
    events.clear();
    const int scene = te->engine().activeScene().buildIndex();
    mgr->PlayerCompleteMeta(false);
    // This test saves no level, so the suffix is 0.
    EXPECT_EQ(events, (std::vector<std::string>{"Meta_End0"}));
    EXPECT_TRUE(walker->NotFinish);
    // The checks come at 0.44 s and 0.54 s, on either side of the half second.
    Seconds(0.44);
    EXPECT_EQ(te->engine().activeScene().buildIndex(), scene);
    Seconds(0.1);
    EXPECT_EQ(te->engine().activeScene().buildIndex(), 0);
}

TEST_F(VisitTest, TheJoystickWalksTheWalkerAndReleasingStopsTheAnimation) {
    engine::Screen::SetResolution(540, 960);
    GameObject* cgo = GameObject::Create("Canvas");
    cgo->AddComponent<engine::RectTransform>();
    cgo->AddComponent<engine::Canvas>();
    auto* area =
        engine::RectTransform::Create("Joystick", cgo->GetComponent<engine::RectTransform>());
    area->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {540, 540});
    area->gameObject()->AddComponent<engine::Image>()->color = engine::Color::clear();
    auto* stick = area->gameObject()->AddComponent<engine::Joystick>();
    auto* ring = engine::RectTransform::Create("Ring", area);
    ring->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    stick->background = ring;
    // AddComponent came before the ring was assigned, so switching the stick off and on lets it be
    // enabled again with its background in place.
    stick->SetEnabled(false);
    stick->SetEnabled(true);
    // Visit is not called, so there is no manager in this test: the walker has to work from the
    // stick alone.
    walker = Walker(kStart, stick);
    Steps(1);

    const engine::Vector2 c = ring->screenCenter();
    es->PointerDown(0, c);
    // The ring is 200 wide, so 300 lies far beyond its half width of 100, and the reading must be
    // held at exactly 1.
    es->PointerMove(0, {c.x + 300.f, c.y});  // full deflection to the right
    // Lets the stick take up the drag before x0 is read, so the measured second has full
    // deflection throughout.
    Steps(1);
    ASSERT_FLOAT_EQ(stick->Horizontal(), 1.f);
    const float x0 = walker->transform()->position().x;
    Steps(50);                                                         // one second
    // 50 steps at 5 units a second give 5 units; the tolerance of 0.15 is worth one and a half
    // steps of 0.1 each.
    EXPECT_NEAR(walker->transform()->position().x - x0, -5.f, 0.15f);  // right walks to -x
    EXPECT_NEAR(walker->transform()->position().z, kStart.z, 1e-4f);
    EXPECT_FLOAT_EQ(walker->animator->GetFloat("Forward"), 0.17f);
    // Facing turned toward the movement (-x).
    EXPECT_LT(walker->transform()->forward().x, -0.99f);

    // Back to the centre without letting go: no movement, the last "Forward" stays.
    es->PointerMove(0, c);
    // Lets the centred stick take effect before the position is noted, so leftover movement is not
    // counted.
    Steps(2);
    const Vector3 centred = walker->transform()->position();
    Steps(5);
    EXPECT_FLOAT_EQ(walker->transform()->position().x, centred.x);
    EXPECT_FLOAT_EQ(walker->animator->GetFloat("Forward"), 0.17f);

    // Only letting go resets "Forward" to 0; the centred stick above left it at 0.17.
    es->PointerUp(0, c);
    Steps(1);
    EXPECT_FLOAT_EQ(walker->animator->GetFloat("Forward"), 0.f);
    const Vector3 still = walker->transform()->position();
    Steps(10);
    EXPECT_FLOAT_EQ(walker->transform()->position().x, still.x);
}

TEST_F(VisitTest, StandingIdleShowsTheAdNoticeCountingDownAndATouchCancelsIt) {
    Visit();
    // Shortens the wait so that the checks at 1.9 s and 2.1 s fall on either side of it.
    mgr->idleNoticeAfter = 2.f;
    mgr->ADSCanvas = GameObject::Create("AdsNotice");
    mgr->ADSCanvas->SetActive(false);
    mgr->ADSText =
        engine::RectTransform::Create("AdsText")->gameObject()->AddComponent<engine::Text>();
    Seconds(1.9);
    EXPECT_FALSE(mgr->ADSCanvas->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(mgr->ADSCanvas->activeSelf());
    // The countdown starts from 4.5. About 0.1 s in, some 4.4 is left and shows as 4; two seconds
    // later some 2.4 is left and shows as 2.
    EXPECT_EQ(mgr->ADSText->text, "Showing Ads In 4");
    Seconds(2.0);
    EXPECT_EQ(mgr->ADSText->text, "Showing Ads In 2");

    // A touch puts the notice away and starts the wait again.
    es->PointerDown(0, {10.f, 10.f});
    // A step between press and release gives the manager a frame in which the touch is down.
    Steps(1);
    es->PointerUp(0, {10.f, 10.f});
    Steps(1);
    EXPECT_FALSE(mgr->ADSCanvas->activeSelf());
    // The countdown is back at its full length, so the next notice does not go on from the 2 it
    // had reached.
    EXPECT_FLOAT_EQ(mgr->MetaTime, 4.5f);

    // Left alone to the end, the notice runs ShowAd and resets itself.
    Seconds(2.1);
    EXPECT_TRUE(mgr->ADSCanvas->activeSelf());
    // About 0.1 s of the countdown has already run, so these 4.5 s pass its end by roughly 0.1 s.
    // That is well short of the next 2 s wait, so the notice is still hidden when checked.
    Seconds(4.5);
    EXPECT_FALSE(mgr->ADSCanvas->activeSelf());
    EXPECT_FLOAT_EQ(mgr->MetaTime, 4.5f);
    EXPECT_EQ(mgr->ADSText->text, "Showing Ads In 4");
}

}  // namespace
