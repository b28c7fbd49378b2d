// Segment looks written with repeats draw exactly the parts they replaced: the shipped Rails and
// Stairs templates, expanded, against the explicit lists they were written as before
// (tests/vehicle_race/fixtures/explicit_looks.json).
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/data/DataReader.h"
#include "engine/data/Prefab.h"
#include "tests/support/TestEngine.h"
#include "vehicle_race/PlatformLook.h"
#include "vehicle_race/RaceContent.h"

namespace {

// Checks that compact segment looks expand to the same parts as a hand-listed reference. The
// shipped content is loaded from disk, each template is instantiated to reach its PlatformLook,
// and the expanded parts are compared one by one with the fixture's list. A single error list
// collects problems from both the content and the fixture, and it must still be empty at the end.
TEST(LookData, RepeatedSegmentLooksExpandToTheExplicitPartsTheyReplace) {
    testsupport::TestEngine te;
    engine::ContentSet set;
    RaceContent::Register(set);
    engine::DataErrors errors;
    ASSERT_TRUE(set.Load(testsupport::SourceDir() + "/data", errors)) << errors.Format();
    const RaceContent content = RaceContent::From(set);

    const std::string fixture = testsupport::SourceDir() + "/tests/vehicle_race/fixtures/explicit_looks.json";
    // A failed ASSERT inside this lambda leaves only the lambda, yet the failure is still recorded
    // for the test.
    ASSERT_TRUE(engine::DataReader::ReadFile(fixture, errors, [&](engine::DataReader& root) {
        // The number is how many parts of the template carry a repeat count above 1: four for
        // Rails, one for Stairs.
        for (auto [kind, name, repeated] :
             {std::tuple{PlatformTypes::Rails, "Rails", 4}, {PlatformTypes::Stairs, "Stairs", 1}}) {
            SCOPED_TRACE(name);
            engine::ModelLook explicitLook;
            ASSERT_TRUE(engine::ModelLook::Read(root, name, explicitLook));
            const auto t = std::find_if(content.platforms.begin(), content.platforms.end(),
                                        [&](const auto& p) { return p.kind == kind; });
            ASSERT_NE(t, content.platforms.end());
            engine::GameObject* segment = engine::Instantiate(*t->prefab);
            auto looks = segment->GetComponentsInChildren<PlatformLook>(true);
            ASSERT_EQ(looks.size(), 1u);
            const engine::ModelLook& look = looks[0]->look;
            // The data really is written with repeats, not spelled out again.
            EXPECT_EQ(std::count_if(look.parts.begin(), look.parts.end(),
                                    [](const auto& p) { return p.repeat.count > 1; }),
                      repeated);
            EXPECT_LT(look.parts.size(), explicitLook.parts.size());

            const std::vector<engine::LookPart> got = look.Expanded();
            // Equal sizes must be certain before the loop, which indexes both lists together.
            ASSERT_EQ(got.size(), explicitLook.parts.size());
            for (size_t i = 0; i < got.size(); ++i) {
                const engine::LookPart& a = got[i];
                const engine::LookPart& b = explicitLook.parts[i];
                // Values are compared exactly and by position, so an expansion in another order,
                // or with a slightly different rounding, fails as well.
                EXPECT_TRUE(a.mesh == b.mesh && a.position == b.position &&
                            a.rotation == b.rotation && a.scale == b.scale &&
                            a.color == b.color && a.alpha == b.alpha && a.name == b.name)
                    << "part " << i;
            }
            // The look reference points into this segment, so the segment is destroyed only after
            // the last comparison.
            engine::Object::DestroyImmediate(segment);
        }
    })) << errors.Format();
    EXPECT_TRUE(errors.ok()) << errors.Format();
}

}  // namespace
