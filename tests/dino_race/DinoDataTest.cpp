// The dino tables: the speed table lookup by subset, upgrade prices, sprite and species
// lookups, and the loaders' reports (file and JSON pointer) for broken data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "dino_race/DataManager.h"
#include "dino_race/DinoContent.h"
#include "dino_race/DinoStats.h"
#include "engine/core/GameObject.h"
#include "engine/data/ContentSet.h"
#include "tests/support/TestEngine.h"

namespace {

using B = Behaviours;

// The second value is 1 in every row, so the lookup test can tell a row that was found from the
// zeroed stats of a miss.
BehaviourBasedStats Row(Behaviours b, float speed) {
    return {b, {speed, 1.f}};
}

// The two tests differ in direction. HasBit asks for one shared bit, so its operands could be
// swapped, while ContainsAll wants the whole of `need` inside `have`. Water against Road|Water
// therefore shares a bit but is no subset. None shares no bit with Road, yet is a subset of it.
TEST(DinoBehaviours, BitTestAndSubsetRule) {
    struct Case {
        Behaviours have, need;
        bool anyBit, subset;
    } cases[] = {
        {B::Road | B::Water, B::Water, true, true},
        {B::Water, B::Road | B::Water, true, false},
        {B::Rock, B::Rock | B::Timber, true, false},
        {B::Road | B::Rock | B::Timber, B::Rock | B::Road, true, true},
        {B::Road, B::None, false, true},
        {B::LandSlide, B::Mud, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.have) + " vs " + ToString(c.need));
        EXPECT_EQ(HasBit(c.have, c.need), c.anyBit);
        EXPECT_EQ(ContainsAll(c.have, c.need), c.subset);
    }
    // A combined value prints its names joined by a bar, and the empty set has a name of its own
    // instead of printing as an empty text.
    EXPECT_EQ(ToString(B::Road | B::Water), "Road|Water");
    EXPECT_EQ(ToString(B::None), "None");
}

// The lookup walks the rows in order and takes the first whose set contains all detected bits, so
// row order is part of the data. For Rock, the first two rows lack the bit, the Road|Rock|Timber
// row holds it and gives 6, and the later Rock row with 3 is not reached.
TEST(DinoStatsLookup, FirstEntryHoldingEveryDetectedBit) {
    DinoStats s;
    s.behaviourBasedControllerStats = {Row(B::Road | B::UpwardSlope, 11.f), Row(B::Road, 14.f),
                                       Row(B::Road | B::Rock | B::Timber, 6.f), Row(B::Rock, 3.f),
                                       Row(B::Water, 9.f)};
    struct Case {
        Behaviours detected;
        float speed;
    } cases[] = {
        {B::None, 11.f},           // None matches the first entry
        {B::Road, 11.f},           // the combined entry before Road serves Road too
        {B::Rock | B::Road, 6.f},  // not the Rock-only entry
        {B::Rock, 6.f},            // the first entry that holds Rock
        {B::Water, 9.f},          {B::Water | B::Road, 0.f},  // no entry holds both
        {B::LandSlide, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.detected));
        // On a miss the lookup returns stats with both speed and modifier at 0. Water|Road shows
        // it: one row has Water and others have Road, but rows are not combined to cover a set.
        const DinoControllerStats r = s.ControllerStatsForBehaviours(c.detected);
        EXPECT_EQ(r.speed, c.speed);
        EXPECT_EQ(r.accSmoothnessModifier, c.speed == 0.f ? 0.f : 1.f);
    }
}

// gtest builds the fixture anew for each test, so the engine is in place before the body creates
// its GameObject and is not shared between tests.
class DinoDataManager : public testing::Test {
protected:
    testsupport::TestEngine te;
};

// Prices are listed from level 2 up, so the index is level - 2: level 2 costs 100 and level 4
// costs 300. A level outside the list, below as well as above it, costs the last price, and a
// species without a row costs 50 at either level tried.
TEST_F(DinoDataManager, UpgradePriceRule) {
    auto* dm = engine::GameObject::Create("Data")->AddComponent<DataManager>();
    dm->dinoUpgradePrices = {{DinoType::Tupuxuara, {100, 200, 300}}};
    struct Case {
        DinoType type;
        int level, price;
    } cases[] = {
        {DinoType::Tupuxuara, 2, 100},   {DinoType::Tupuxuara, 3, 200},
        {DinoType::Tupuxuara, 4, 300},   {DinoType::Tupuxuara, 1, 300},
        {DinoType::Tupuxuara, 0, 300},   {DinoType::Tupuxuara, 5, 300},
        {DinoType::Ankylosaurus, 2, 50}, {DinoType::Ankylosaurus, 9, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.type) + " level " + std::to_string(c.level));
        EXPECT_EQ(dm->GetDinoUpgradePrice(c.type, c.level), c.price);
    }
}

TEST_F(DinoDataManager, SpriteAndSpeciesLookups) {
    auto* dm = engine::GameObject::Create("Data")->AddComponent<DataManager>();
    // Adding the component is enough to publish it as the shared instance; no frame has to run
    // first.
    EXPECT_EQ(DataManager::instance, dm);
    // The texts follow the type in the order icon, progression, silhouette, upgrade card. Since
    // they are all strings, a swapped pair would still compile, and only the four lookups below
    // would show it.
    dm->dinoSpritesData = {{DinoType::Lystrosaurus, "icon", "prog", "silhouette", "card"}};
    EXPECT_EQ(dm->GetDinoSprite(DinoType::Lystrosaurus, DinoSpriteType::Icon), "icon");
    EXPECT_EQ(dm->GetDinoSprite(DinoType::Lystrosaurus, DinoSpriteType::Silhouette), "silhouette");
    EXPECT_EQ(dm->GetDinoSprite(DinoType::Lystrosaurus, DinoSpriteType::Progression), "prog");
    EXPECT_EQ(dm->GetDinoSprite(DinoType::Lystrosaurus, DinoSpriteType::UpgradeCard), "card");
    // A species without a row and a sprite kind outside the enum both give an empty name, not an
    // error.
    EXPECT_EQ(dm->GetDinoSprite(DinoType::Tupuxuara, DinoSpriteType::Icon), "");
    EXPECT_EQ(dm->GetDinoSprite(DinoType::Lystrosaurus, static_cast<DinoSpriteType>(7)), "");

    DinoDataSO table;
    table.dinoDatas.push_back({DinoType::Elasmosaurus, B::Water, {}});
    table.dinoDatas.back().dinoStats.mass = 3;
    EXPECT_EQ(table.GetDinoData(DinoType::Elasmosaurus).dinoStats.mass, 3);
    // A miss returns a default DinoData, whose type reads Struthiomimus because that is the enum's
    // value 0. The type alone thus can't tell a caller that nothing was found; the zero mass and
    // the empty speed table can.
    const DinoData none = table.GetDinoData(DinoType::Ankylosaurus);
    EXPECT_EQ(none.dinoType, DinoType::Struthiomimus);
    EXPECT_EQ(none.dinoStats.mass, 0);
    EXPECT_TRUE(none.dinoStats.behaviourBasedControllerStats.empty());
}

// Loads `doc` through `load` and returns every error line.
template <class T, class F>
std::vector<std::string> Problems(const char* text, F load, T& out) {
    engine::DataErrors errors;
    // The text itself has to be well-formed JSON, since parse throws otherwise. The file name is
    // only a label for the reports; nothing is read from disk.
    const bool ok = load(nlohmann::json::parse(text), "dino/test.json", out, errors);
    // A loader must return true exactly when it has reported nothing, so this holds for broken and
    // sound input alike.
    EXPECT_EQ(ok, errors.ok());
    return errors.Lines();
}

// Matches any part of a line, so an expectation may leave out the file name or the end of the
// message. It says nothing about further lines; tests that care about those check the count as
// well.
bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Each document carries several faults at once, and all of them must come back from one call: a
// loader goes on after the first problem. Array positions in the pointers count from 0.
TEST(DinoLoaders, BrokenDataIsReportedWithFileAndPointer) {
    {
        DinoLevelTable t;
        // A value that differs from the document's 10, so that a loader writing to its output
        // before it knows the data is sound would be noticed.
        t.leveRewardValue = 7;
        auto lines = Problems(R"({"levelShuffleType": 2, "leveRewardValue": 10, "levels": [
            {"dinoTypes": ["Struthiomimus", "Raptor"], "progressingDino": 1,
             "progressionPercentage": [10, 10], "platformTypes": ["ShortRoad", "End", 40]}]})",
                              LoadDinoLevels, t);
        EXPECT_TRUE(
            Has(lines, "dino/test.json: /levelShuffleType: unknown LevelShuffleType value 2"));
        EXPECT_TRUE(Has(lines, "/levels/0/dinoTypes/1: unknown DinoType name \"Raptor\""));
        // End is a known kind, unlike the value 40 after it, but a level may not list it.
        EXPECT_TRUE(Has(lines, "/levels/0/platformTypes/1: End is added by the course itself"));
        EXPECT_TRUE(Has(lines, "/levels/0/platformTypes/2: unknown PlatformType value 40"));
        EXPECT_EQ(t.leveRewardValue, 7) << "the output stays as it was";
    }
    {
        PlatformDataSO t;
        // The only colour defined is "road", so "tarmac" fails. The second piece has two faults, a
        // zero side and a behaviour unfit for a breakable, and both are reported.
        auto lines = Problems(R"({"colors": {"road": "#808080"}, "platformHandlers": [
            {"platformType": "Rock", "Dev": {}, "pieces": [
              {"kind": "ground", "name": "Road", "position": [0,0,0], "size": [1,1,1],
               "behaviours": "Road", "color": "tarmac"},
              {"kind": "breakable", "name": "B", "position": [0,0,0], "size": [1,0,1],
               "behaviours": "Water", "color": "road"},
              {"kind": "lava", "name": "L", "position": [0,0,0], "size": [1,1,1], "color": "road"}]}]})",
                              LoadPlatformData, t);
        EXPECT_TRUE(Has(lines, "/platformHandlers/0/Dev: missing required field \"endPoint\""));
        EXPECT_TRUE(Has(lines, "/platformHandlers/0/pieces/0/color: unknown colour \"tarmac\""));
        EXPECT_TRUE(Has(lines, "/platformHandlers/0/pieces/1/size: every side must be above 0"));
        EXPECT_TRUE(Has(lines,
                        "/platformHandlers/0/pieces/1/behaviours: a breakable obstacle must be "
                        "Rock or Timber"));
        EXPECT_TRUE(Has(lines, "/platformHandlers/0/pieces/2/kind: unknown piece kind \"lava\""));
        EXPECT_TRUE(t.platformHandlers.empty());
    }
    {
        std::vector<DinoUpgradePrices> t;
        auto lines = Problems(R"({"dinoUpgradePrices": [{"dinoType": 0, "upgradePrices": []},
            {"dinoType": 0, "upgradePrices": [5, -1]}]})",
                              LoadDinoUpgradePrices, t);
        EXPECT_TRUE(
            Has(lines, "/dinoUpgradePrices/0/upgradePrices: a price list must not be empty"));
        // The first row is itself faulty, with its empty list, but still counts as the row for its
        // species, so the second one is reported as a duplicate.
        EXPECT_TRUE(Has(lines, "/dinoUpgradePrices/1/dinoType: second row for Struthiomimus"));
        EXPECT_TRUE(
            Has(lines, "/dinoUpgradePrices/1/upgradePrices/1: a price must not be negative"));
    }
    {
        DinoDataSO t;
        auto lines = Problems(R"({"dinoDatas": [{"dinoType": 3, "bestForBehaviour": "Lava",
            "dinoStats": {"mass": 1, "gravity": 20, "frontRayCastBabyToAdult": [1, 2],
              "frontRayOriginOffset": [0, 0, 0], "bottomRaycastDistance": 1,
              "babyToAdultScale": [0.5, 1], "accelerationSmoothness": 1.5, "rotationSpeed": 0,
              "upgradeSpeedBonusPerLevel": -0.1,
              "behaviourBasedControllerStats": [], "speeed": 3}}]})",
                              LoadDinoData, t);
        EXPECT_TRUE(Has(lines, "/dinoDatas/0/bestForBehaviour: unknown Behaviours name \"Lava\""));
        // Only the pointer is matched here and for the bonus and the misspelt field below, so the
        // wording of those messages is free to change.
        EXPECT_TRUE(Has(lines, "/dinoDatas/0/dinoStats/accelerationSmoothness"));
        EXPECT_TRUE(Has(lines, "/dinoDatas/0/dinoStats/upgradeSpeedBonusPerLevel"));
        EXPECT_TRUE(Has(lines,
                        "/dinoDatas/0/dinoStats/behaviourBasedControllerStats: a species needs at "
                        "least one speed row"));
        // A field the loader does not know is a problem too, which keeps a misspelt key from being
        // silently ignored.
        EXPECT_TRUE(Has(lines, "/dinoDatas/0/dinoStats/speeed"));
    }
}

TEST(DinoLoaders, SceneTunablesAreChecked) {
    DinoSceneValues v;
    v.startZ = 3.f;
    auto lines = Problems(R"({"camera": {"startDistance": 13, "startHorizontalAngle": 18,
        "startVerticleAngle": -35, "distanceChangeMinMax": [9, 13], "horizontalAnglesMinMax": [18, 22],
        "speedAnglesMinMax": [-15, -10], "transitionSpeedMinMax": [25, 2], "constantOffset": [0, 1, 0],
        "newRotation": -15, "yRotationSpeed": 1, "changeFactor": 1, "zMinMax": [-2, 0],
        "farClipPlane": 500}, "lanes": [0, 3, 6], "startZ": 4, "popingUpTime": 0.2,
        "musicVolume": 2})",
                          LoadDinoSceneValues, v);
    EXPECT_TRUE(Has(lines, "/camera/transitionSpeedMinMax: expected min < max"));
    // This pair runs the other way from the other ranges: the upper bound comes first, so [-2, 0]
    // is rejected, where [9, 13] for the distance is right.
    EXPECT_TRUE(Has(lines, "/camera/zMinMax: x is the upper bound and y the lower one"));
    EXPECT_TRUE(Has(lines, "/lanes: expected 4 lanes (the player's first), got 3"));
    EXPECT_TRUE(Has(lines, "/musicVolume"));
    // Exactly four, so the remaining values of the document must pass, among them the negative
    // range [-15, -10].
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(v.startZ, 3.f);
}

// Starts from tables that load without problems and then breaks them in memory, so the reports
// come from the check across tables and not from the single loaders.
TEST(DinoLoaders, TheSetChecksLevelsAgainstTemplatesAndSpecies) {
    DinoContent c;
    engine::DataErrors errors;
    ASSERT_TRUE(DinoContent::Load(testsupport::SourceDir() + "/data/dino", c, errors))
        << errors.Format();
    // A level that needs a species it does not offer, and a kind without a template.
    c.levels.levels[0].dinoTypes = {DinoType::Struthiomimus};
    c.levels.levels[0].platformTypes = {PlatformType::ShortRoad, PlatformType::Wall,
                                        PlatformType::LandSliding2, PlatformType::Mud1};
    std::erase_if(c.platforms.platformHandlers,
                  [](const PlatformTemplate& t) { return t.platformType == PlatformType::Mud1; });
    // A separate list, so that it holds the reports of CheckSet alone.
    engine::DataErrors set;
    DinoContent::CheckSet(c, "data/dino", set);
    const auto lines = set.Lines();
    // Called directly, the check reports a missing template twice: once against the platform table
    // and once at the level entry that names the kind.
    EXPECT_TRUE(Has(lines, "data/dino/platforms.json: /platformHandlers: no template for Mud1"));
    EXPECT_TRUE(
        Has(lines, "data/dino/levels.json: /levels/0/platformTypes/3: Mud1 has no template"));
    EXPECT_TRUE(Has(lines, "/levels/0/platformTypes/1: Wall cannot be passed without Tupuxuara"));
    EXPECT_TRUE(Has(
        lines, "/levels/0/platformTypes/2: LandSliding2 cannot be passed without Ankylosaurus"));
    // Other shipped levels use Mud1 too; level 0 has exactly its three problems.
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("/levels/0/") != std::string::npos; }),
              3);
}

TEST(DinoLoaders, ShippedLevelsIntroduceEverySpecies) {
    DinoContent c;
    engine::DataErrors errors;
    ASSERT_TRUE(DinoContent::Load(testsupport::SourceDir() + "/data/dino", c, errors))
        << errors.Format();
    EXPECT_GE(c.levels.levels.size(), 15u);
    // Indexed by the enum's value, which relies on the species running from 0 to kDinoTypeCount -
    // 1 without gaps.
    std::vector<bool> offered(kDinoTypeCount, false);
    for (const LevelDataSO& l : c.levels.levels)
        for (DinoType t : l.dinoTypes) offered[static_cast<int>(t)] = true;
    for (int i = 0; i < kDinoTypeCount; ++i)
        EXPECT_TRUE(offered[i]) << ToString(static_cast<DinoType>(i));
    // Each species is the fastest on what it is best at.
    for (const DinoData& d : c.dinoData.dinoDatas)
        for (const DinoData& other : c.dinoData.dinoDatas) {
            // The comparison below is strict, so a species measured against itself would fail.
            if (other.dinoType == d.dinoType) continue;
            for (Behaviours b : {B::Water, B::Mud, B::Rock, B::VerticalClimb, B::LandSlide}) {
                // Only the grounds a species is marked best for are compared. A tie fails, and so
                // would two species marked for the same ground, as each would have to beat the
                // other.
                if (!HasBit(d.bestForBehaviour, b)) continue;
                EXPECT_GT(d.dinoStats.ControllerStatsForBehaviours(b).speed,
                          other.dinoStats.ControllerStatsForBehaviours(b).speed)
                    << ToString(d.dinoType) << " vs " << ToString(other.dinoType) << " on "
                    << ToString(b);
            }
        }
}

}  // namespace

namespace {

// The tables must be registered before Load, which takes the data root and not its dino folder.
// The result is then held against the same tables loaded directly.
TEST(DinoContentSet, TheTablesLoadThroughTheContentSet) {
    engine::ContentSet set;
    DinoContent::Register(set);
    engine::DataErrors errors;
    ASSERT_TRUE(set.Load(testsupport::SourceDir() + "/data", errors)) << errors.Format();
    const DinoContent c = DinoContent::From(set);
    DinoContent direct;
    engine::DataErrors e2;
    ASSERT_TRUE(DinoContent::Load(testsupport::SourceDir() + "/data/dino", direct, e2));
    EXPECT_EQ(c.levels.levels.size(), direct.levels.levels.size());
    // The template and species counts are fixed numbers, so adding a row to either table means
    // changing them here; the other sizes follow the direct load.
    EXPECT_EQ(c.platforms.platformHandlers.size(), 17u);
    EXPECT_EQ(c.dinoData.dinoDatas.size(), 6u);
    EXPECT_EQ(c.prices.size(), direct.prices.size());
    EXPECT_EQ(c.ai.computerRacers, direct.ai.computerRacers);
}

// Builds a data folder that differs from the real one only in its platform table, which has lost
// the Wall template.
TEST(DinoContentSet, ALevelNamingAKindWithoutATemplateIsReportedOnce) {
    testsupport::TempDir dir;
    const std::string src = testsupport::SourceDir() + "/data/dino/";
    std::filesystem::create_directories(dir.path() + "/dino");
    for (const char* f : {"species.json", "sprites.json", "prices.json", "levels.json", "ai.json",
                          "scene.json", "world.json"})
        std::filesystem::copy_file(src + f, dir.path() + "/dino/" + f);
    nlohmann::json platforms = nlohmann::json::parse(std::ifstream(src + "platforms.json"));
    auto& list = platforms["platformHandlers"];
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const nlohmann::json& t) { return t["platformType"] == "Wall"; }),
               list.end());
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before the set reads the file.
    std::ofstream(dir.path() + "/dino/platforms.json") << platforms.dump(1);

    engine::ContentSet set;
    DinoContent::Register(set);
    engine::DataErrors errors;
    EXPECT_FALSE(set.Load(dir.path(), errors));
    const auto lines = errors.Lines();
    EXPECT_TRUE(Has(lines, "/dino/platforms.json: /platformHandlers: no template for Wall"));
    // The broken catalogue is the one problem: the levels naming a Wall (level 6 first) are
    // not reported on top of it.
    EXPECT_FALSE(Has(lines, "Wall has no template in"));
    // One line in total also shows that the copied tables raise no problem of their own.
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
