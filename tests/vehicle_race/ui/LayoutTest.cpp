// The portrait layout stays on screen at phone and desktop window shapes: every control of
// every screen lies inside the screen, and controls of one screen do not overlap.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteArt.h"
#include "engine/ui/Text.h"
#include "tests/support/UiLayoutChecks.h"
#include "tests/vehicle_race/ui/RaceUiFixture.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/ui/RaceUiStyle.h"
#include "vehicle_race/ui/RacerNameLabel.h"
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
                test::ExpectOnScreenAndApart(r, sc.w, sc.h, rects);
            }
            EXPECT_FALSE(rects.empty());
        }
    }
}

// A level offering nine forms (and one offering ten, the most a level has) at the five window
// shapes, as the program lays it out: on the menu (the first race with its start hand, and a
// later one with every speed-upgrade card) and in the race (every form button), no two controls
// overlap, none leaves the screen, form buttons keep a thumb's size, and nothing is drawn in the
// band kept for the banner ad.
TEST_F(Layout, NineAndTenFormsStayApartOnScreenAndClearOfTheBanner) {
    const std::vector<VehicleType> ten = {
        VehicleType::Stickman,  VehicleType::Car,     VehicleType::Tank, VehicleType::Train,
        VehicleType::HeavyBike, VehicleType::Glider,  VehicleType::Boat, VehicleType::SnowVan,
        VehicleType::Jeep,      VehicleType::Airplane};
    NewLevelDataSO table = RaceContent::Get().levels;
    ASSERT_GE(table.Data.size(), 2u);
    table.Data[0].vehicles.assign(ten.begin(), ten.begin() + 9);
    table.Data[1].vehicles = ten;
    const struct {
        int w, h;
    } screens[] = {{540, 960}, {1080, 2400}, {1280, 720}, {1920, 1080}, {720, 1280}};
    for (int level = 0; level < 2; ++level) {
        for (int wins : {0, 5}) {
            for (const auto& sc : screens) {
                SCOPED_TRACE(std::to_string(table.Data[level].vehicles.size()) + " forms, " +
                             std::to_string(wins) + " wins, " + std::to_string(sc.w) + "x" +
                             std::to_string(sc.h));
                engine::Screen::SetResolution(sc.w, sc.h);
                engine::PlayerPrefs::SetInt("Level", wins);
                RaceSceneOptions options;
                options.testing = true;
                options.level = level;
                options.levels = &table;
                LoadRace(options);
                UiManager& m = manager();
                const float scale = ui().root->GetComponent<engine::Canvas>()->scaleFactor();
                // Screen rects count y up from the bottom edge, where the banner sits.
                const float bannerTop = GameUiStyle::kBannerReserve * scale;
                int formButtons = 0;
                for (engine::GameObject* root : {m.mainMenu, m.Gameplay}) {
                    for (engine::GameObject* other : {m.mainMenu, m.Gameplay, m.winPanel,
                                                      m.rewardedVehiclePanel, m.SettingsPanel})
                        other->SetActive(other == root);
                    Frames(2);
                    std::vector<engine::UiRect> rects;
                    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>()) {
                        const engine::UiRect r =
                            b->GetComponent<engine::RectTransform>()->screenRect();
                        SCOPED_TRACE(b->name());
                        test::ExpectOnScreenAndApart(r, sc.w, sc.h, rects);
                        if (b->GetComponent<ShapeTransfromButtonHandler>()) {
                            ++formButtons;
                            // 150 of the 1080-wide layout: about 14 mm on a phone.
                            EXPECT_GE(r.width, 150.f * scale) << "a form button too small";
                        }
                    }
                    // Pictures and texts too (the start hand, card prices...), but not the
                    // names that follow the racers through the 3D picture.
                    for (engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>()) {
                        if (g->GetComponentInParent<RacerNameLabel>()) continue;
                        const engine::UiRect r =
                            g->GetComponent<engine::RectTransform>()->screenRect();
                        if (r.width >= sc.w - 1.f && r.height >= sc.h - 1.f) continue;  // backdrop
                        SCOPED_TRACE(g->gameObject()->name);
                        EXPECT_GE(r.y, bannerTop - 0.5f) << "drawn under the banner";
                    }
                }
                EXPECT_EQ(formButtons, static_cast<int>(table.Data[level].vehicles.size()));
            }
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
