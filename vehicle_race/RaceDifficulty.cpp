/*
 * Maps a win count to a factor on the opponents' reaction delays, using bands read from JSON. Load
 * checks the order of the bands because ReactionScaleFor depends on it.
 */
#include "vehicle_race/RaceDifficulty.h"

#include "engine/data/ContentSet.h"
#include "engine/data/DataReader.h"
#include "vehicle_race/RaceContent.h"

float RaceDifficulty::ReactionScaleFor(int level) const {
    float scale = 1.f;
    // The last band reached wins, so the loop needs ascending bands. With 1.0 from 0 and 0.8 from
    // 10, level 12 gives 0.8.
    for (const Band& b : bands)
        if (level >= b.fromLevel) scale = b.reactionScale;
    return scale;
}

bool RaceDifficulty::Load(const std::string& path, RaceDifficulty& out,
                          engine::DataErrors& errors) {
    const size_t before = errors.errorCount();
    engine::DataReader::ReadFile(path, errors, [&](engine::DataReader& root) {
        root.Ignore("notes");
        root.Array("bands", [&](engine::DataReader& band, size_t i) {
            Band b;
            band.Required("fromLevel", b.fromLevel, 0, 1000000);
            band.Required("reactionScale", b.reactionScale, 0.05f, 10.f);
            if (i == 0 && b.fromLevel != 0)
                band.Error("fromLevel", "the first band starts at 0 wins");
            // Equal starts are refused too, since the earlier band could never apply.
            if (i > 0 && !out.bands.empty() && b.fromLevel <= out.bands.back().fromLevel)
                band.Error("fromLevel", "bands go by fromLevel, ascending");
            out.bands.push_back(b);
        });
        if (out.bands.empty()) root.Error("bands", "at least one band");
    });
    return errors.errorCount() == before;
}

const RaceDifficulty* RaceDifficulty::Current() {
    return engine::ContentSet::Process().Find<RaceDifficulty>(RaceContent::kDifficulty);
}
