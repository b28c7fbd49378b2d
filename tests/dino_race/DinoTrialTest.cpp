// Every species timed across every segment kind on the real course, alone: the species best
// at a kind must be the fastest through it (the design rule of the dino tables).
#include <cmath>
#include <cstdio>
#include <map>

#include "dino_race/LevelManager.h"
#include "dino_race/PlatformHandler.h"
#include "tests/dino_race/DinoFixture.h"

using namespace dinotest;
using P = PlatformType;

namespace {

class DinoTrial : public DinoTest {
protected:
    // Seconds from the segment's start to its end, or infinity when it does not get through.
    float TimeAcross(DinoType species, P kind) {
        Race({species}, {kind});
        float z0 = NAN, z1 = refs.levelManager->levelEndingZPos() - 44.f;  // End's start
        for (engine::Transform* level : refs.levelManager->transform()->children())
            for (engine::Transform* seg : level->children())
                if (auto* h = seg->gameObject()->GetComponent<PlatformHandler>();
                    h && h->platformType == kind)
                    z0 = seg->position().z;
        refs.levelManager->StartGameplay();
        MainController* r = refs.player;
        if (!RunUntil([&] { return Z(r) >= z0 || r->died; }, 10.0) || r->died) return INFINITY;
        float t = 0.f;
        for (; t < 25.f && Z(r) < z1 && !r->died; t += 1.f / 60.f) Frames(1);
        return Z(r) >= z1 && !r->died ? t : INFINITY;
    }
};

TEST_F(DinoTrial, TheBestSpeciesIsTheFastestOnItsKind) {
    ASSERT_TRUE(loaded) << loadProblems;
    // The kinds that belong to one species.
    const std::map<P, DinoType> owner = {
        {P::MediumRoad, DinoType::Struthiomimus},
        {P::JumpDrop, DinoType::Struthiomimus},
        {P::UpwardSlop, DinoType::Struthiomimus},
        {P::Water2, DinoType::Elasmosaurus},
        {P::Rock, DinoType::Styracosaurus},
        {P::Timber, DinoType::Styracosaurus},
        {P::Wall, DinoType::Tupuxuara},
        {P::GliderDrop, DinoType::Tupuxuara},
        {P::LandSliding2, DinoType::Ankylosaurus},
        {P::Mud2, DinoType::Lystrosaurus},
    };
    std::printf("%-13s", "");
    for (int s = 0; s < kDinoTypeCount; ++s)
        std::printf("%14s", ToString(static_cast<DinoType>(s)).c_str());
    std::printf("\n");
    for (const auto& [kind, best] : owner) {
        std::printf("%-13s", ToString(kind).c_str());
        float times[kDinoTypeCount];
        for (int s = 0; s < kDinoTypeCount; ++s) {
            times[s] = TimeAcross(static_cast<DinoType>(s), kind);
            if (std::isinf(times[s]))
                std::printf("%14s", "-");
            else
                std::printf("%14.2f", times[s]);
        }
        std::printf("\n");
        const float bestTime = times[static_cast<int>(best)];
        EXPECT_FALSE(std::isinf(bestTime)) << ToString(best) << " through " << ToString(kind);
        for (int s = 0; s < kDinoTypeCount; ++s) {
            if (s == static_cast<int>(best)) continue;
            EXPECT_LT(bestTime, times[s])
                << ToString(best) << " vs " << ToString(static_cast<DinoType>(s)) << " on "
                << ToString(kind);
        }
    }
}

}  // namespace
