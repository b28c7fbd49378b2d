// The portrait layout stays on screen at phone and desktop window shapes: every control of
// every screen lies inside the screen, and controls of one screen do not overlap.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteArt.h"
#include "tests/vehicle_race/ui/RaceUiFixture.h"
#include "vehicle_race/ui/RaceUiStyle.h"
#include "vehicle_race/ui/UiManager.h"

using raceuitest::RaceUiTest;

namespace {

using Layout = RaceUiTest;

TEST_F(Layout, EveryControlIsOnScreenAndApartAtEveryWindowShape) {
    const struct {
        int w, h;
    } screens[] = {{540, 960}, {1080, 2400}, {1280, 720}, {1920, 1080}, {720, 1280}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        engine::Screen::SetResolution(sc.w, sc.h);
        engine::PlayerPrefs::SetInt("Level", 5);
        LoadRace();
        // Every screen root shown in turn with its controls.
        UiManager& m = manager();
        std::vector<engine::GameObject*> screensToShow = {m.mainMenu, m.Gameplay, m.winPanel,
                                                          m.rewardedVehiclePanel, m.SettingsPanel};
        for (engine::GameObject* root : screensToShow) {
            for (engine::GameObject* other : screensToShow) other->SetActive(other == root);
            m.NoThanksButton->SetActive(true);
            ui().vehicleNoThanksButton->gameObject()->SetActive(true);
            Frames(2);
            std::vector<engine::UiRect> rects;
            for (engine::Button* b : root->GetComponentsInChildren<engine::Button>()) {
                const engine::UiRect r = b->GetComponent<engine::RectTransform>()->screenRect();
                SCOPED_TRACE(b->name());
                EXPECT_GE(r.x, -0.5f);
                EXPECT_GE(r.y, -0.5f);
                EXPECT_LE(r.x + r.width, sc.w + 0.5f);
                EXPECT_LE(r.y + r.height, sc.h + 0.5f);
                for (const engine::UiRect& o : rects) {
                    const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width ||
                                       r.y >= o.y + o.height || o.y >= r.y + r.height;
                    EXPECT_TRUE(apart) << "overlaps another control";
                }
                rects.push_back(r);
            }
            EXPECT_FALSE(rects.empty());
        }
    }
}

// Every picture of every screen, hidden ones included, names art the renderer knows: a name
// without art would draw as a plain rectangle.
TEST_F(Layout, EverySpriteOfTheInterfaceHasArt) {
    LoadRace();
    int named = 0;
    for (engine::Image* img : ui().root->GetComponentsInChildren<engine::Image>(true)) {
        if (img->sprite.empty()) continue;
        ++named;
        EXPECT_TRUE(engine::SpriteArt::Find(img->sprite))
            << img->gameObject()->name << " names \"" << img->sprite << "\"";
    }
    EXPECT_GT(named, 100);
    for (int t = 0; t < kVehicleTypeCount; ++t)  // every form's button picture
        EXPECT_TRUE(engine::SpriteArt::Find(RaceUiStyle::IconOf(static_cast<VehicleType>(t))))
            << ToString(static_cast<VehicleType>(t));
}

}  // namespace
