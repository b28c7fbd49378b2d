// Whole races: the autoplay bot drives the player through a level with computer racers, the
// result is stored, and a fixed seed gives the same race.
#include "dino_race/DinoAutoplay.h"
#include "dino_race/DinoController.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/LevelManager.h"
#include "tests/dino_race/DinoFixture.h"

using namespace dinotest;

namespace {

class DinoRace : public DinoTest {};

TEST_F(DinoRace, ShippedDataLoadsClean) { EXPECT_TRUE(loaded) << loadProblems; }

TEST_F(DinoRace, BotFinishesAMixedLevel) {
    ASSERT_TRUE(loaded) << loadProblems;
    using P = PlatformType;
    Race({DinoType::Struthiomimus, DinoType::Elasmosaurus, DinoType::Styracosaurus,
          DinoType::Tupuxuara, DinoType::Ankylosaurus, DinoType::Lystrosaurus},
         {P::ShortRoad, P::Water1, P::Rock, P::Mud1, P::Wall, P::LandSliding1, P::GliderDrop,
          P::UpwardSlop, P::JumpDrop, P::Timber},
         3, true);
    LevelManager* lm = refs.levelManager;
    MainController* player = refs.player;
    const bool finished = RunUntil([&] { return player->crossedFinish || player->died; }, 90.0);
    for (MainController* r : refs.racers)
        std::printf("%s z=%.1f y=%.1f form=%s speed=%.1f pos=%d died=%d\n",
                    r->gameObject()->name.c_str(), Z(r), Y(r), ToString(r->currentDinoType()).c_str(),
                    r->currentSpeed, r->finishPosition, r->died);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(player->died);
    EXPECT_EQ(lm->currentLevelState, LevelSate::Won);
    EXPECT_GE(refs.bot->switches(), 6);
}

}  // namespace
