// The portrait layout stays on screen at phone and desktop window shapes: every control of
// every screen lies inside the screen, and controls of one screen do not overlap.
#include <gtest/gtest.h>

#include "dino_race/DinoProgress.h"
#include "dino_race/ui/GameplayPanelHandler.h"
#include "dino_race/ui/PanelManager.h"
#include "dino_race/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteArt.h"
#include "tests/dino_race/ui/DinoUiFixture.h"
#include "tests/support/UiLayoutChecks.h"

namespace {

using dinouitest::DinoUiTest;
using Layout = DinoUiTest;

// The list of rectangles is handed to every check in turn, so each button can be compared with the
// ones before it. It starts empty for each call, so only buttons under the same root are held
// apart.
void ExpectOnScreenAndApart(engine::GameObject* root, int w, int h) {
    std::vector<engine::UiRect> rects;
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>()) {
        const engine::UiRect r = b->GetComponent<engine::RectTransform>()->screenRect();
        SCOPED_TRACE(b->gameObject()->name);
        // The limit follows the shorter side: 27 pixels at 540x960, 36 at 1280x720.
        EXPECT_GE(r.width, 0.05f * std::min(w, h)) << "large enough for a finger";
        test::ExpectOnScreenAndApart(r, w, h, rects);
    }
    // Fails if no button was found, which would otherwise pass unnoticed.
    EXPECT_FALSE(rects.empty());
}

TEST_F(Layout, EveryControlIsOnScreenAndApartAtEveryWindowShape) {
    const struct {
        int w, h;
    } screens[] = {{540, 960}, {1080, 2400}, {1280, 720}, {1920, 1080}, {768, 1024}};
    UseLevel({DinoType::Struthiomimus, DinoType::Elasmosaurus, DinoType::Styracosaurus,
              DinoType::Tupuxuara, DinoType::Ankylosaurus, DinoType::Lystrosaurus});
    // The upgrade cards stay hidden at level index 0, and they have to be part of the menu's
    // layout check.
    DinoProgress::SetLevelIndexer(1);
    DinoProgress::AddGold(500);
    for (const auto& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        // Set before Load, so the scene is built at the new shape.
        engine::Screen::SetResolution(sc.w, sc.h);
        Load(3);
        Frames(2);
        ASSERT_TRUE(ui().ui->dinoUpgraders->activeSelf());
        ExpectOnScreenAndApart(ui().ui->mainMenuPanelGmObj, sc.w, sc.h);
        Play();
        Frames(2);
        EXPECT_EQ(ui().gameplay->buttons.size(), 6u);
        ExpectOnScreenAndApart(ui().gameplay->gameObject(), sc.w, sc.h);
        for (PanelManager* pm :
             {ui().settingsPanel, ui().failedPanel, ui().progressionPanel, ui().winPanel}) {
            SCOPED_TRACE(pm->gameObject()->name);
            pm->OpenPanel();
            // Lets the opening animation finish, so the buttons are measured at full size.
            Seconds(1.5);
            // A panel may have paused the game by now; time has to run again for the closing and
            // for the next panel.
            pm->SetPauseGame(false);
            ExpectOnScreenAndApart(pm->gameObject(), sc.w, sc.h);
            pm->ClosePanel();
            Seconds(0.6);
        }
    }
}

// Every picture of the interface, hidden ones included, names art the renderer knows, and
// every species has its four pictures.
TEST_F(Layout, EverySpriteOfTheInterfaceHasArt) {
    UseLevel({DinoType::Struthiomimus, DinoType::Elasmosaurus});
    Load();
    Play();
    int named = 0;
    // The true includes inactive objects, so panels that are still closed are checked too.
    for (engine::Image* img : ui().root->GetComponentsInChildren<engine::Image>(true)) {
        if (img->sprite.empty()) continue;
        ++named;
        EXPECT_TRUE(engine::SpriteArt::Find(img->sprite))
            << img->gameObject()->name << " names \"" << img->sprite << "\"";
    }
    // Guards against a search that finds few or no pictures and so proves nothing.
    EXPECT_GT(named, 40);
    // Goes through the whole shipped table, not just the two species of this level.
    for (const DinoSpritesData& s : content.sprites)
        for (const std::string& n :
             {s.iconSprite, s.progImage, s.progSilhouette, s.upgradeCardImage})
            EXPECT_TRUE(engine::SpriteArt::Find(n)) << n;
}

}  // namespace
