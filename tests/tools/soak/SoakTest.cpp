// Long runs in one process, as a player who keeps playing and buying speed upgrades. The seeds
// and race counts are runs that once never ended: a glider carried far enough by its upgrades
// flew over the finish gate (seed 2, race 39), and one that glided over a whole segment came
// down at a shore, held by the pusher, on a platform it had never landed on (seed 3, race 204).
#include <gtest/gtest.h>

#include "engine/core/StaticReset.h"
#include "tests/support/TestEngine.h"
#include "tools/soak/Soak.h"

namespace {

TEST(SoakTest, EveryRaceOfALongRunEnds) {
    struct Case {
        uint32_t seed;
        int races;
    };
    for (const Case c : {Case{2, 45}, Case{3, 210}}) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        engine::StaticReset::ResetAll();
        soak::Options o;
        o.seed = c.seed;
        o.races = c.races;
        o.dataDir = testsupport::SourceDir() + "/data";
        const soak::Result r = soak::Run(o);
        EXPECT_TRUE(r.ok) << r.failure << (r.races.empty() ? "" : "\n" + r.races.back().where);
        ASSERT_EQ(static_cast<int>(r.races.size()), c.races);
        // The upgrades were bought along the way, as the player would.
        EXPECT_NE(r.races.back().upgrades, "none");
        for (const soak::Race& race : r.races) EXPECT_TRUE(race.finished) << race.number;
    }
}

}  // namespace
