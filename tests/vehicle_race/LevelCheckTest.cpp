// The level checker's rules on small fixtures: a Finish whose zones a flying form passes over
// (its gate drawn with faces that flicker), a stairs template drawn above its slope, a kind where a
// form the design does not call fast ties the fast one in a level offering both; and the shipped
// content passing the same rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/data/Prefab.h"
#include "tests/vehicle_race/RaceFixture.h"
#include "tools/level_check/RaceCheck.h"
#include "vehicle_race/RaceContent.h"

namespace racetest {
namespace {

// The checker's races build their scenes from the program's content set, as level_check does.
class LevelCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(RaceContent::LoadProcessContent(testsupport::SourceDir() + "/data"));
    }
};

// The shipped templates with one replaced by a fixture of tests/vehicle_race/fixtures/templates.
racecheck::Templates With(PlatformTypes kind, const std::string& fixture) {
    racecheck::Templates t = RaceContent::Get().platforms;
    auto prefab = engine::Prefab::Load(testsupport::SourceDir() +
                                       "/tests/vehicle_race/fixtures/templates/" + fixture);
    for (auto& p : t)
        if (p.kind == kind) p.prefab = prefab;
    return t;
}

bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST_F(LevelCheck, AFinishWhoseZonesTheAirplaneFliesOverFailsAndTheShippedOneCatchesEveryForm) {
    // The zones of the fixture end 0.8 above the road: a car runs through them, the plane
    // skims over them.
    const racecheck::Templates low = With(PlatformTypes::Finish, "LowFinish.json");
    struct Case {
        VehicleType form;
        const racecheck::Templates* templates;
        racecheck::FinishOutcome outcome;
    } cases[] = {
        {VehicleType::Car, &low, racecheck::FinishOutcome::Ended},
        {VehicleType::Airplane, &low, racecheck::FinishOutcome::Missed},
        {VehicleType::Airplane, nullptr, racecheck::FinishOutcome::Ended},
        {VehicleType::HoverBoard, nullptr, racecheck::FinishOutcome::Ended},
        {VehicleType::Boat, nullptr, racecheck::FinishOutcome::Ended},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.form));
        EXPECT_EQ(racecheck::RunFinishTrial(c.form, PlatformTypes::Road_2, 1, c.templates).outcome,
                  c.outcome);
    }
}

TEST_F(LevelCheck, StairsDrawnAboveTheirSlopeOrAGateThatFlickersAreReportedAndTheShippedLooksPass) {
    const racecheck::Templates buried = With(PlatformTypes::Stairs, "BuriedStairs.json");
    const std::vector<std::string> faults = racecheck::CheckLook(PlatformTypes::Stairs, &buried);
    EXPECT_TRUE(Mentions(faults, "above the collider StairSlope")) << faults.size();
    // The gate of the fixture: a bar as thick as the posts it sits on flickers at the corners.
    const racecheck::Templates gate = With(PlatformTypes::Finish, "LowFinish.json");
    EXPECT_TRUE(Mentions(racecheck::CheckLook(PlatformTypes::Finish, &gate), "share a -x face"));
    for (int k = 0; k < kPlatformTypesCount; ++k) {
        const auto kind = static_cast<PlatformTypes>(k);
        const std::vector<std::string> shipped = racecheck::CheckLook(kind);
        EXPECT_TRUE(shipped.empty()) << ToString(kind) << ": " << shipped.front();
    }
}

TEST_F(LevelCheck, AFormTyingTheFastOneOrAStuckFormThatGetsAcrossBreaksTheDesign) {
    // Real times on the plain road, where the Car and the HeavyBike are within 10%.
    racecheck::Times times;
    const int road = static_cast<int>(PlatformTypes::Road_2);
    for (VehicleType f :
         {VehicleType::Car, VehicleType::HeavyBike, VehicleType::Jeep, VehicleType::Stickman})
        times[{road, static_cast<int>(f)}] = racecheck::RunTrial(f, PlatformTypes::Road_2);
    using V = VehicleType;
    const std::vector<PlatformTypes> course = {PlatformTypes::Road_1, PlatformTypes::Road_2,
                                               PlatformTypes::Road_2, PlatformTypes::Finish};
    // The margin holds among the forms a level offers: a tie with a form the level does not
    // offer is no fault, a tie with an offered one is, and with the fast form not offered the
    // fastest offered form must stand out on its own.
    struct LevelCase {
        racecheck::KindDesign design;
        std::vector<V> offered;
        const char* fault;  // null: passes
    } levelCases[] = {
        {{{V::Car}, {}}, {V::Stickman, V::Car, V::HeavyBike}, "the offered HeavyBike ("},
        {{{V::Car}, {}}, {V::Stickman, V::Car, V::Jeep}, nullptr},
        {{{V::Car, V::HeavyBike}, {}}, {V::Stickman, V::Car, V::HeavyBike}, nullptr},
        {{{V::Car}, {}}, {V::Stickman, V::HeavyBike, V::Jeep}, nullptr},
    };
    for (const LevelCase& c : levelCases) {
        SCOPED_TRACE(c.fault ? c.fault : "passes");
        racecheck::Design d;
        d.kinds[PlatformTypes::Road_2] = c.design;
        const auto rows = racecheck::CheckLevelMargins(d, times, course, c.offered);
        const auto it = std::find_if(rows.begin(), rows.end(), [](const racecheck::LevelMargin& m) {
            return m.kind == PlatformTypes::Road_2;
        });
        ASSERT_NE(it, rows.end());
        if (c.fault)
            EXPECT_TRUE(Mentions(it->faults, c.fault));
        else
            EXPECT_TRUE(it->faults.empty()) << it->faults.front();
    }
    // The kind's own rules hold over every form: what the design calls stuck must be stuck and
    // its fast forms must get across.
    struct KindCase {
        racecheck::KindDesign design;
        const char* fault;
    } kindCases[] = {
        {{{V::Car, V::HeavyBike}, {V::Stickman}}, "Stickman is meant to be stuck"},
        {{{V::Boat}, {}}, "Boat is meant to be fast there but is stuck"},
        {{{V::Car, V::HeavyBike}, {}}, nullptr},
    };
    for (const KindCase& c : kindCases) {
        racecheck::Design d;
        d.kinds[PlatformTypes::Road_2] = c.design;
        const auto rows = racecheck::CheckMargins(d, times);
        ASSERT_EQ(rows.size(), 1u);
        if (c.fault)
            EXPECT_TRUE(Mentions(rows[0].faults, c.fault)) << c.fault;
        else
            EXPECT_TRUE(rows[0].faults.empty()) << rows[0].faults.front();
    }
}

}  // namespace
}  // namespace racetest
