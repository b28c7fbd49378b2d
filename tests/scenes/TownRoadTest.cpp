// The road between races and the town through the real scenes of the program: a won race, the
// town control on the next menu, the loader, the town walked with the on-screen joystick, a
// stall paid into, the exit button, the loader again and the next race; then a new process on
// the same store finds what was paid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Services.h"
#include "boot/SplashManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "meta/Meta_PlayerController.h"
#include "meta/UIUpdate.h"
#include "meta/UnlockStall.h"
#include "meta/idleManager.h"
#include "scenes/SceneIds.h"
#include "tests/support/TestEngine.h"
#include "tests/support/game/TestGame.h"
#include "vehicle_race/ui/UiManager.h"

namespace {

constexpr int kThumb = 3;

engine::LaunchOptions Launch(const testsupport::TempDir& dir, bool autoplay, int scene) {
    engine::LaunchOptions o = testsupport::TestGame::Headless();
    o.seconds = 100000;  // the test drives the frames
    o.autoplay = autoplay;
    o.scene = scene;
    o.prefsPath = dir.File("prefs.db");
    return o;
}

// The program's wiring without a window.
app::Wiring Program() {
    app::Wiring w = app::GameWiring();
    w.openWindow = nullptr;
    return w;
}

int Active(testsupport::TestGame& g) {
    return g.engine().activeScene().buildIndex();
}

// Steps until `done` or `seconds` have passed; true when done.
template <class F>
bool RunUntil(testsupport::TestGame& g, double seconds, F done) {
    for (double s = 0; s < seconds; s += testsupport::TestGame::kFrame) {
        if (done()) return true;
        g.Frames(1);
    }
    return done();
}

engine::GameObject* Find(testsupport::TestGame& g, const std::string& name) {
    for (const auto& o : g.engine().activeScene().objects())
        if (!o->isDestroyed() && o->name == name) return o.get();
    return nullptr;
}

// Walks the walker to `to` with the joystick, as a thumb would (down on the ring, dragged
// toward the goal), and lifts the thumb there.
bool WalkTo(testsupport::TestGame& g, Meta_PlayerController* walker, engine::Vector3 to) {
    auto* es = engine::EventSystem::current();
    engine::RectTransform* ring = walker->joystick->background.get();
    const engine::Vector2 centre = ring->screenCenter();
    const float radius = ring->screenRect().size().x * 0.5f;
    es->PointerDown(kThumb, centre);
    const bool there = RunUntil(g, 20, [&] {
        const engine::Vector3 at = walker->transform()->position();
        const float dx = to.x - at.x, dz = to.z - at.z;
        const float len = std::sqrt(dx * dx + dz * dz);
        if (len < 0.4f) return true;
        // The stick's right and up walk toward negative x and z (the walker's negative speed).
        es->PointerMove(kThumb,
                        {centre.x - dx / len * radius * 0.8f, centre.y - dz / len * radius * 0.8f});
        return false;
    });
    es->PointerUp(kThumb, centre);
    return there;
}

TEST(TownRoad, AWonRaceLeadsToTheTownWhosePaymentsOutliveTheProcess) {
    testsupport::TempDir dir;
    // Two races already won: the next win opens the fourth level, whose menu offers the town.
    engine::PlayerPrefs::Open(dir.File("prefs.db"));
    engine::PlayerPrefs::SetInt("Level", 2);
    engine::PlayerPrefs::SetInt("LevelIndex", 2);
    engine::PlayerPrefs::SetInt("UserCash", 600);
    engine::PlayerPrefs::Close();

    int paid = 0;
    {
        // The race bot wins the third race; the test takes over the menu after it.
        testsupport::TestGame g(Program(), Launch(dir, true, BuildIndex(SceneId::Loader)));
        ASSERT_TRUE(RunUntil(g, 200, [&] {
            return Active(g) == BuildIndex(SceneId::VehicleRace) && UiManager::instance &&
                   UiManager::instance->levelNumber == 4;
        })) << "no win led to the fourth level";
        // Before the bot's menu pause is over: the town control is there, and the test taps it.
        engine::GameObject* town = Find(g, "TownButton");
        ASSERT_NE(town, nullptr);
        g.Frames(2);
        ASSERT_TRUE(town->activeInHierarchy()) << "the town control is hidden on level 4";
        ASSERT_TRUE(engine::EventSystem::current()->TapOn(town->GetComponent<engine::Button>()));
        EXPECT_EQ(SplashManager::SceneIndex, BuildIndex(SceneId::Town));
        g.Frames(2);
        EXPECT_EQ(Active(g), BuildIndex(SceneId::Loader))
            << "the town is entered through the loader";
        ASSERT_TRUE(RunUntil(g, 10, [&] { return Active(g) == BuildIndex(SceneId::Town); }));

        // The town's own bot steps aside: the test walks.
        g.Frames(1);
        if (engine::GameObject* bot = Find(g, "TownAutoplay")) bot->SetActive(false);
        ASSERT_NE(idleManager::Instance, nullptr);
        Meta_PlayerController* walker = idleManager::Instance->controller.get();
        UnlockStall* first = idleManager::Instance->FirstBuilding.get();
        ASSERT_TRUE(walker && first);
        const int cash = UIUpdate::TotalCoins();
        ASSERT_GE(cash, 200);
        const engine::Vector3 pad = first->transform()->position();
        const std::string key = first->Key();
        // Along the free avenue, then across to the pad.
        ASSERT_TRUE(WalkTo(g, walker, {0, 0, pad.z}));
        ASSERT_TRUE(WalkTo(g, walker, pad));
        g.Seconds(0.5);
        paid = first->Paid();
        EXPECT_GT(paid, 0) << "standing on the stall paid nothing";
        EXPECT_LT(paid, first->_TotalPriceToUnlcok) << "half a second cannot buy the building";
        EXPECT_EQ(UIUpdate::TotalCoins(), cash - paid);

        engine::GameObject* exit = Find(g, "ExitBtn");
        ASSERT_TRUE(RunUntil(g, 6, [&] { return exit && exit->activeInHierarchy(); }));
        ASSERT_TRUE(engine::EventSystem::current()->TapOn(exit->GetComponent<engine::Button>()));
        ASSERT_TRUE(RunUntil(g, 10, [&] { return Active(g) == BuildIndex(SceneId::Loader); }));
        ASSERT_TRUE(RunUntil(g, 10, [&] { return Active(g) == BuildIndex(SceneId::VehicleRace); }));
        // The race after the won one, on its menu again.
        ASSERT_TRUE(RunUntil(
            g, 2, [&] { return UiManager::instance && UiManager::instance->levelNumber != 0; }));
        EXPECT_EQ(UiManager::instance->levelNumber, 4);
        EXPECT_GE(engine::PlayerPrefs::GetInt(key, 0), paid) << "the payment was lost on the way";
        paid = engine::PlayerPrefs::GetInt(key, 0);
    }
    // A new process on the same store: the town resumes the stall where it was left.
    testsupport::TestGame g(Program(), Launch(dir, false, BuildIndex(SceneId::Town)));
    g.Frames(2);
    ASSERT_NE(idleManager::Instance, nullptr);
    EXPECT_GT(paid, 0);
    EXPECT_EQ(idleManager::Instance->FirstBuilding->Paid(), paid);
    EXPECT_EQ(idleManager::Instance->FirstBuilding->RemainigPriceToUnlock,
              idleManager::Instance->FirstBuilding->_TotalPriceToUnlcok - paid);
}

}  // namespace
