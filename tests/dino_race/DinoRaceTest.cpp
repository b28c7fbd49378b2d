// Whole races: the autoplay bot drives the player through a level with computer racers, the
// result is stored, every shipped level can be finished, and a fixed seed gives the same race.
#include <cstdio>
#include <cstring>
#include <functional>

#include "dino_race/DinoAutoplay.h"
#include "dino_race/DinoController.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/LevelManager.h"
#include "engine/core/Random.h"
#include "tests/dino_race/DinoFixture.h"

using namespace dinotest;

namespace {

class DinoRace : public DinoTest {
protected:
    void SetUp() override { ASSERT_TRUE(loaded) << loadProblems; }
    // Runs the player's race to its end; true when the player finished alive.
    bool RunToResult(double limit = 120.0) {
        return RunUntil([&] { return refs.player->crossedFinish || refs.player->died; }, limit) &&
               !refs.player->died;
    }
};

TEST_F(DinoRace, BotFinishesAMixedLevelAndTheResultIsStored) {
    using P = PlatformType;
    Race({DinoType::Struthiomimus, DinoType::Elasmosaurus, DinoType::Styracosaurus,
          DinoType::Tupuxuara, DinoType::Ankylosaurus, DinoType::Lystrosaurus},
         {P::ShortRoad, P::Water1, P::Rock, P::Mud1, P::Wall, P::LandSliding1, P::GliderDrop,
          P::UpwardSlop, P::JumpDrop, P::Timber},
         3, true);
    ASSERT_TRUE(RunToResult());
    LevelManager* lm = refs.levelManager;
    EXPECT_EQ(lm->currentLevelState, LevelSate::Won);
    EXPECT_GE(refs.bot->switches(), 8);  // a species for every kind of ground
    EXPECT_EQ(DinoProgress::Gold(), lm->leveRewardValue);
    EXPECT_EQ(DinoProgress::LevelIndexer(), 1);
    EXPECT_GE(refs.player->finishPosition, 1);
    EXPECT_LE(refs.player->finishPosition, 4);
    // The computer racers get through as well, and all halt past the finish.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (MainController* r : refs.racers)
                if (!r->crossedFinish) return false;
            return true;
        },
        60.0));
    Seconds(3.0);
    for (MainController* r : refs.racers) EXPECT_EQ(r->currentSpeed, 0.f) << r->gameObject()->name;
}

TEST_F(DinoRace, EveryShippedLevelIsFinishedByTheBot) {
    const DinoContent shipped = content;
    for (size_t i = 0; i < shipped.levels.levels.size(); ++i) {
        const LevelDataSO& level = shipped.levels.levels[i];
        SCOPED_TRACE(level.name);
        DinoContent one = shipped;
        one.levels.levels = {level};
        RaceWith(one, 3, true);
        const bool ok = RunToResult();
        EXPECT_TRUE(ok) << "player at z " << Z(refs.player) << ", y " << Y(refs.player) << " of "
                        << refs.levelManager->levelEndingZPos()
                        << (refs.player->died ? " (died)" : "");
        if (ok)
            std::printf("%-9s %2zu segments  position %d  %d switches\n", level.name.c_str(),
                        level.platformTypes.size(), refs.player->finishPosition,
                        refs.bot->switches());
    }
}

// Positions, forms and speeds of every racer, sampled while a seeded race runs.
uint64_t RaceHash(DinoTest& t, const std::function<bool(double)>& step) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (int s = 0; s < 40; ++s) {
        if (!step(0.5)) break;
        for (MainController* r : t.refs.racers) {
            const auto p = r->transform()->position();
            mix(p.y);
            mix(p.z);
            mix(r->currentSpeed);
            mix(static_cast<float>(r->currentDinoType()));
        }
    }
    return h;
}

class DinoDeterminism : public DinoTest {
public:
    DinoDeterminism() : DinoTest(7) {}
    void TestBody() override {}
    uint64_t Run() {
        using P = PlatformType;
        Race({DinoType::Struthiomimus, DinoType::Elasmosaurus, DinoType::Styracosaurus,
              DinoType::Tupuxuara},
             {P::Water1, P::Rock, P::Wall, P::GliderDrop, P::Timber, P::ShortRoad}, 3, true);
        return RaceHash(*this, [this](double s) {
            Seconds(s);
            return true;
        });
    }
};

TEST(DinoRaceDeterminism, AFixedSeedGivesTheSameRace) {
    uint64_t a = 0, b = 0;
    {
        DinoDeterminism t;
        ASSERT_TRUE(t.loaded);
        a = t.Run();
    }
    {
        DinoDeterminism t;
        b = t.Run();
    }
    EXPECT_EQ(a, b);
}

}  // namespace
