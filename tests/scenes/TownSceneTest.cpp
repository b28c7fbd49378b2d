// The town scene as the program builds it: walls that stop the walker, the coin fountain that
// keeps paying, the town bot's visit, the interface at phone and desktop window shapes, and the
// program refusing broken town content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game_ui/GameUiStyle.h"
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
#include "tests/support/UiLayoutChecks.h"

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

// At phone and desktop window shapes the town's controls (the joystick's ring, the exit button
// once shown, the cash counter) lie on the screen and apart, and nothing of the interface is
// drawn in the band kept for the banner ad, with the stick pushed to any side.
TEST_F(TownScene, ControlsStayOnScreenApartAndClearOfTheBanner) {
    const struct {
        int w, h;
    } screens[] = {{540, 960}, {1080, 2400}, {1280, 720}, {1920, 1080}, {720, 1280}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        engine::Screen::SetResolution(sc.w, sc.h);
        Enter();
        t.Seconds(5.5);  // the exit button comes up 5 s in
        idleManager* m = idleManager::Instance;
        ASSERT_TRUE(m->ExitBtn && m->ExitBtn->activeInHierarchy());
        engine::RectTransform* ring = walker->joystick->background.get();
        engine::Canvas* canvas = ring->canvas();
        ASSERT_NE(canvas, nullptr);
        // Screen rects count y up from the bottom edge, where the banner sits.
        const float bannerTop = GameUiStyle::kBannerReserve * canvas->scaleFactor();
        // The counter's text sits in its pill.
        engine::GameObject* pill = UIUpdate::instance->transform()->parent()->gameObject();
        std::vector<engine::UiRect> rects;
        for (engine::RectTransform* control :
             {ring, m->ExitBtn->GetComponent<engine::RectTransform>(),
              pill->GetComponent<engine::RectTransform>()}) {
            ASSERT_NE(control, nullptr);
            SCOPED_TRACE(control->gameObject()->name);
            test::ExpectOnScreenAndApart(control->screenRect(), sc.w, sc.h, rects);
        }
        auto* es = engine::EventSystem::current();
        const engine::Vector2 c = ring->screenCenter();
        const float r = ring->screenRect().size().x * 0.5f;
        for (engine::Vector2 push : {engine::Vector2{0, -1}, {1, 0}, {-1, 0}, {0, 1}}) {
            SCOPED_TRACE(std::to_string(push.x) + "," + std::to_string(push.y));
            es->PointerDown(5, c);
            es->PointerMove(5, {c.x + push.x * r * 1.5f, c.y + push.y * r * 1.5f});
            t.Frames(2);
            for (engine::Graphic* g :
                 canvas->gameObject()->GetComponentsInChildren<engine::Graphic>()) {
                const engine::UiRect gr = g->GetComponent<engine::RectTransform>()->screenRect();
                if (gr.width >= sc.w - 1.f && gr.height >= sc.h - 1.f) continue;  // backdrop
                SCOPED_TRACE(g->gameObject()->name);
                EXPECT_GE(gr.y, bannerTop - 0.5f) << "drawn under the banner";
            }
            es->PointerUp(5, c);
            t.Frames(1);
        }
    }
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
