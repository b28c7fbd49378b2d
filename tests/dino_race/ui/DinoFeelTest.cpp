// The drawn dino race's feedback, read from the racers: a switch pops the new species and kicks
// the camera, a stuck player is shown the species for what is ahead, and the finish follows the
// player through and pops its place up, a win apart from a lower place.
#include <gtest/gtest.h>

#include "boot/CameraController.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/ui/DinoFeel.h"
#include "dino_race/ui/DinoSwitchingButton.h"
#include "dino_race/ui/GameplayPanelHandler.h"
#include "dino_race/ui/WinPanelHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/SqueezeDriver.h"
#include "engine/ui/Text.h"
#include "tests/dino_race/ui/DinoUiFixture.h"

namespace {

using dinouitest::DinoUiTest;

// Every test here loads with no computer racers, so the player's own racer is what drives the
// effects being read. The helpers look up the interface and the racers afresh at each call and
// need a completed Load.
class DinoRaceFeel : public DinoUiTest {
protected:
    // Set in the constructor because the scene builder copies this flag into the refs during Load,
    // just before the interface joins. A value set after Load would miss the scene already built.
    DinoRaceFeel() { drawn = true; }

    DinoSwitchingButton* Button(DinoType t) {
        return ui().gameplay->ButtonFor(static_cast<int>(t));
    }
    // A button without a Hint child counts as one whose hint is hidden.
    bool HintShown(DinoType t) {
        engine::Transform* hint = Button(t)->transform()->Find("Hint");
        return hint && hint->gameObject()->activeSelf();
    }
    // Null when the interface root has no child of that name, so the first use in a test is
    // asserted before it is dereferenced.
    engine::GameObject* Popup(const char* name) {
        engine::Transform* p = ui().root->transform()->Find(name);
        return p ? p->gameObject() : nullptr;
    }
    // Checks before each frame, so a condition that already holds costs no time. The limit is
    // counted in sixtieths of a second: 15.0 allows about 900 frames. The check after the loop
    // catches a condition that became true on the very last frame.
    template <class F>
    bool RunUntil(F done, double limit) {
        for (double s = 0; s < limit; s += 1.0 / 60.0) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    MainController* player() { return race().player; }
};

TEST_F(DinoRaceFeel, ASwitchPopsTheNewSpeciesAndKicksTheCamera) {
    UseLevel({DinoType::Struthiomimus, DinoType::Elasmosaurus});
    Load(0);
    Play();
    Seconds(0.5);
    auto* squeeze = player()->GetComponent<engine::SqueezeDriver>();
    ASSERT_NE(squeeze, nullptr);
    // The factor must rest at 1 first, or the drop below 0.9 after the tap could be left over from
    // the racer's first appearance.
    EXPECT_NEAR(squeeze->factor(), 1.f, 1e-3f) << "settled before the switch";
    ASSERT_TRUE(Tap(Button(DinoType::Elasmosaurus)));
    // Three frames catch the squash while it is still under way; after another second and a half
    // it has faded.
    Frames(3);
    EXPECT_EQ(player()->currentDinoType(), DinoType::Elasmosaurus);
    EXPECT_LT(squeeze->factor(), 0.9f) << "the new species squashed";
    EXPECT_GT(race().camera->kickOffset(), 0.f) << "the camera pushed in";
    Seconds(1.5);
    EXPECT_NEAR(squeeze->factor(), 1.f, 0.02f) << "and settled again";
}

TEST_F(DinoRaceFeel, AStuckPlayerIsShownTheSpeciesMadeForWhatIsAhead) {
    // The first species is the one the player starts as, and the short road lets it run before the
    // rocks stop it.
    UseLevel({DinoType::Struthiomimus, DinoType::Ankylosaurus, DinoType::Styracosaurus},
             {PlatformType::ShortRoad, PlatformType::Rock});
    Load(0);
    Play();
    DinoFeel* feel = ui().feel;
    ASSERT_NE(feel, nullptr);
    ASSERT_TRUE(RunUntil([&] { return feel->stuck(); }, 15.0)) << "the runner stops at the rocks";
    Frames(2);
    EXPECT_TRUE(HintShown(DinoType::Styracosaurus));
    EXPECT_FALSE(HintShown(DinoType::Ankylosaurus));
    EXPECT_FALSE(HintShown(DinoType::Struthiomimus));
    ASSERT_TRUE(Tap(Button(DinoType::Styracosaurus)));
    Frames(2);
    EXPECT_FALSE(HintShown(DinoType::Styracosaurus)) << "the ring goes with the switch";
    // The pulse scales the same transform as the selection does, so the expected size is the
    // selected scale, not 1.
    EXPECT_FLOAT_EQ(Button(DinoType::Styracosaurus)->transform()->localScale().x,
                    Button(DinoType::Styracosaurus)->selectedScaleFactor)
        << "a pulse cut short leaves the selected button at its selected size";
}

TEST_F(DinoRaceFeel, TheFinishFollowsThePlayerThroughAndPopsAWinUpInGold) {
    UseLevel({DinoType::Struthiomimus});
    Load(0);
    Play();
    // With no rivals on the course the player can only come in first, so the run ends in Won.
    ASSERT_TRUE(
        RunUntil([] { return LevelManager::Instance->currentLevelState == LevelSate::Won; }, 40.0));
    Frames(2);
    ASSERT_NE(Popup("Place1st"), nullptr);
    EXPECT_TRUE(Popup("Place1st")->activeSelf());
    EXPECT_FALSE(Popup("Place3rd")->activeSelf());
    // Asserted before measuring, so that the movement below cannot come from the ordinary race
    // camera.
    ASSERT_TRUE(CameraController::stopMovement) << "the race camera holds still at the finish";
    const engine::Vector3 cam = race().camera->transform()->position();
    Seconds(1.0);
    EXPECT_GT((race().camera->transform()->position() - cam).magnitude(), 1.f)
        << "the camera keeps the player in the picture";
    ui().win->OpenPanel();
    // Without this check an empty list would let the loop below pass without comparing a single
    // title.
    ASSERT_FALSE(ui().win->titleTexts.empty());
    for (engine::Text* t : ui().win->titleTexts) EXPECT_EQ(t->text, "YOU WIN!");
}

TEST_F(DinoRaceFeel, ALowerPlaceReadsApartFromAWin) {
    UseLevel({DinoType::Struthiomimus});
    Load(0);
    Play();
    Seconds(1.0);
    // What the finish volume reports for a player crossing third.
    LevelManager::Instance->PlayerFinished(3);
    Frames(2);
    EXPECT_TRUE(Popup("Place3rd")->activeSelf());
    EXPECT_FALSE(Popup("Place1st")->activeSelf());
    ui().win->OpenPanel();
    for (engine::Text* t : ui().win->titleTexts) EXPECT_EQ(t->text, "3RD PLACE");
}

}  // namespace
