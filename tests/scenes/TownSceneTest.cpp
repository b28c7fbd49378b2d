// The town scene as the program builds it: walls that stop the walker, the coin fountain that
// keeps paying, the town bot's visit, and the program refusing broken town content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "meta/CoinFountain.h"
#include "meta/Meta_PlayerController.h"
#include "meta/TownAutoplay.h"
#include "meta/TownContent.h"
#include "meta/UIUpdate.h"
#include "meta/UnlockStall.h"
#include "meta/idleManager.h"
#include "scenes/SceneRegistry.h"
#include "tests/app/ChildProcess.h"
#include "tests/scenes/ScenesFixture.h"

namespace scenestest {
namespace {

class TownScene : public ScenesTest {
protected:
    void Enter(bool autoplay = false) {
        engine::LaunchOptions o = launch();
        o.autoplay = autoplay;
        ASSERT_TRUE(RegisterScenes(o));
        t.engine().SwitchScene(BuildIndex(SceneId::Town));
        t.Frames(2);
        ASSERT_NE(idleManager::Instance, nullptr);
        walker = idleManager::Instance->controller.get();
        ASSERT_NE(walker, nullptr);
    }
    // Holds the stick at (h, v) for `seconds`, as a thumb on the ring.
    void Hold(engine::Vector2 axes, double seconds) {
        auto* es = engine::EventSystem::current();
        engine::RectTransform* ring = walker->joystick->background.get();
        const engine::Vector2 c = ring->screenCenter();
        const float r = ring->screenRect().size().x * 0.5f;
        es->PointerDown(5, c);
        es->PointerMove(5, {c.x + axes.x * r, c.y + axes.y * r});
        t.Seconds(seconds);
        es->PointerUp(5, c);
        t.Frames(1);
    }
    engine::Vector3 At() const { return walker->transform()->position(); }
    Meta_PlayerController* walker = nullptr;
};

TEST_F(TownScene, TheHedgeAndTheClosedFenceStopTheWalker) {
    Enter();
    const TownTable& town = TownContent::Get();
    // Up the stick walks toward -z: up the avenue into the fence of the unopened room.
    Hold({0, 1}, 8);
    EXPECT_GT(At().z, town.roomWall) << "walked through the closed fence";
    EXPECT_LT(At().z, town.roomWall + 2.f) << "stopped short of the fence";
    // Left on the stick walks toward +x: into the hedge at the town's edge.
    Hold({-1, 0}, 8);
    EXPECT_LT(At().x, town.boundsMax.x) << "walked through the hedge";
    EXPECT_GT(At().x, town.boundsMax.x - 2.f);
    EXPECT_NEAR(At().y, town.walkerStart.y, 1e-4f) << "the walker left the ground";
}

TEST_F(TownScene, TheFountainKeepsLaunchingCoinsThatPayTwentyEach) {
    Enter();
    CoinFountain* fountain = nullptr;
    for (engine::Component* c : t.engine().activeScene().components())
        if (auto* f = dynamic_cast<CoinFountain*>(c)) fountain = f;
    ASSERT_NE(fountain, nullptr);
    const int before = UIUpdate::TotalCoins();
    // The warm-up, three launches, the last coin's flight.
    t.Seconds(1.0 + 3 * fountain->every + TownContent::Get().fountains[0].speed + 0.2);
    EXPECT_EQ(fountain->launched(), 3);
    EXPECT_EQ(UIUpdate::TotalCoins(), before + 3 * 20);
}

TEST_F(TownScene, TheBotPaysIntoTheFirstStallAndLeaves) {
    Enter(true);
    UnlockStall* first = idleManager::Instance->FirstBuilding.get();
    ASSERT_NE(first, nullptr);
    const int cash = UIUpdate::TotalCoins();
    // Paid with what it holds (the ads take half a minute each), then out by the exit button.
    for (int i = 0; i < 60 * 150 && Active() == BuildIndex(SceneId::Town); ++i) t.Frames(1);
    EXPECT_NE(Active(), BuildIndex(SceneId::Town)) << "the bot never left";
    EXPECT_GE(engine::PlayerPrefs::GetInt("Bakery", 0), std::min(cash, 200) - 3);
}

TEST(TownContentCheck, TheProgramRefusesToStartOnBrokenTownContent) {
    testsupport::TempDir dir;
    const std::string data = dir.File("data");
    std::filesystem::copy(testsupport::SourceDir() + "/data", data,
                          std::filesystem::copy_options::recursive);
    nlohmann::json town;
    std::ifstream(data + "/" + TownContent::kFile) >> town;
    town["stalls"][1]["key"] = "UserCash";
    town["rewardPads"][0]["kind"] = "Pony";
    std::ofstream(data + "/" + TownContent::kFile) << town.dump(2);
    std::ofstream(data + "/" + TownContent::kHoverPadFile)
        << R"({"name": "HoverPad", "components": [{"type": "Hoverboard"}]})";
    auto r = apptest::RunProgram(MORPHWAY_BINARY, {"--headless", "--frames", "5", "--prefs",
                                                   dir.File("prefs.db"), "--data", data});
    EXPECT_NE(r.exitCode, 0);
    for (const char* line :
         {"town.json: /stalls/1/key: \"UserCash\" is a preference key of another part",
          "town.json: /rewardPads/0/kind", "hover_pad.json: /components/0/type"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    EXPECT_EQ(r.out.find("frames,"), std::string::npos) << "ran anyway: " << r.out;
}

}  // namespace
}  // namespace scenestest
