// The vehicle and level tables: row matching, lookups, and bad authored data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/data/DataErrors.h"
#include "engine/data/DataReader.h"
#include "engine/data/JsonFile.h"
#include "tests/support/TestEngine.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/VehicleDataSO.h"

namespace {

using B = behaviour;

// Sets just the bits and the speed. The speed serves as the row's mark, by which the tests tell
// which row was found.
behaviourStat Row(B bits, float speed) {
    behaviourStat r;
    r.behaviour = bits;
    r.moveForwardSpeed = speed;
    return r;
}

// A row matches when it holds all the needed bits; extra bits do no harm. The search goes in table
// order and stops at the first match, so the order of the rows decides between several that fit.
TEST(VehicleData, GetBehaviourTakesTheFirstRowContainingEveryBitOfThePlatform) {
    VehicleData d;
    // The order matters: the LadderBridge|Snow row stands before Road|LadderBridge, so a need of
    // LadderBridge alone gives 2, while Road|LadderBridge skips that row and gives 13.
    d.behaviourStats = {Row(B::Road, 10), Row(B::Stairs, 5), Row(B::Road | B::Snow, 7),
                        Row(B::LadderBridge | B::Snow, 2), Row(B::Road | B::LadderBridge, 13)};
    struct Case {
        B need;
        float speed;  // 0: no row
    } cases[] = {
        {B::None, 10},           // no bit needed: the first row
        {B::Road, 10},           // first match wins over the Road|Snow row
        {B::Snow, 7},            // Road|Snow contains Snow
        {B::Road | B::Snow, 7},  // both bits needed; Road alone does not match
        {B::Stairs, 5},
        {B::LadderBridge, 2},             // the slow row comes first
        {B::Road | B::LadderBridge, 13},  // the slow row lacks Road
        {B::Float, 0},
        {B::Road | B::Mud, 0},
        {B::Road | B::Snow | B::Stairs, 0},
    };
    for (const Case& c : cases) {
        const behaviourStat s = d.GetBehaviour(c.need);
        EXPECT_EQ(s.moveForwardSpeed, c.speed) << ToString(c.need);
        if (c.speed == 0) {
            // A speed of 0 alone could also come from a real row, so the empty bits confirm that
            // nothing was found.
            EXPECT_EQ(s.behaviour, B::None) << ToString(c.need);
            EXPECT_FALSE(s.isgravity);
        }
    }
    // Every single bit against a row holding all of them.
    VehicleData all;
    all.behaviourStats = {Row(static_cast<B>(kBehaviourAllBits), 4)};
    // Doubles from 2 to 1024, which tests ten single bits. The value 1 is not among them; the
    // readers refuse it as an unknown behaviour.
    for (int bit = 2; bit <= 1024; bit <<= 1)
        EXPECT_EQ(all.GetBehaviour(static_cast<B>(bit)).moveForwardSpeed, 4) << bit;
}

// A lookup that finds nothing returns an empty record for vehicles and null for platforms, and a
// level beyond the end gives the last one.
TEST(VehicleData, LookupsCopyRowsAndFallBackToEmptyRecords) {
    testsupport::TestEngine te;
    GameDataManager m;  // detached: lookups only
    VehicleDataSO table;
    VehicleData car;
    car.vehicleType = VehicleType::Car;
    car.stats.upgradeFactor = 1.f;
    table.data = {car};
    // The manager only keeps a pointer, so the table has to live as long as the lookups.
    m.vehicleData = &table;
    EXPECT_EQ(m.GetVehicleData(VehicleType::Car).stats.upgradeFactor, 1.f);
    EXPECT_TRUE(m.GetVehicleData(VehicleType::Boat).behaviourStats.empty());
    EXPECT_EQ(m.GetVehicleData(VehicleType::Boat).stats.raycastForward, 0.f);

    NewLevelDataSO levels;
    // The keys are stored out of order, and each level's form is its own key as a VehicleType. Key
    // 0 therefore has to give Stickman even though it is second in the list.
    for (int key : {1, 0, 2}) {
        levelData l;
        l.level = key;
        l.vehicles = {static_cast<VehicleType>(key)};
        levels.Data.push_back(l);
    }
    m.levelData = &levels;
    EXPECT_EQ(m.GetLevelData(0).vehicles.front(), VehicleType::Stickman);  // by key, not position
    EXPECT_EQ(m.GetLevelData(1).vehicles.front(), VehicleType::Car);
    // The highest key is 2, so a request for 7 gets that level, whose form is Jeep.
    EXPECT_EQ(m.GetLevelData(7).vehicles.front(), VehicleType::Jeep);  // beyond: the last key
    EXPECT_EQ(m.GetPlatform(PlatformTypes::Water), nullptr);
}

// One broken level file: a label for the case, the text to parse, and a piece of the message that
// has to appear.
struct BadCase {
    const char* what;
    const char* json;
    const char* expected;  // a line of the problems
};

class BadLevelData : public testing::TestWithParam<BadCase> {};

// The JSON itself is valid in each case, so parsing has to succeed and the refusal has to come
// from Read. Parser and reader write to the same error list.
TEST_P(BadLevelData, IsRefusedWithFileAndEntry) {
    engine::DataErrors errors;
    auto doc = engine::JsonFile::Parse(GetParam().json, "data/levels.json", errors);
    ASSERT_TRUE(doc);
    engine::DataReader root(*doc, "data/levels.json", errors);
    NewLevelDataSO out;
    // The three empty levels are a marker: if Read replaced the table before it had checked
    // everything, the size would no longer be 3.
    out.Data.resize(3);  // left untouched on failure
    EXPECT_FALSE(NewLevelDataSO::Read(root, out));
    root.Finish();
    EXPECT_EQ(out.Data.size(), 3u);
    const std::string all = errors.Format();
    // Looks for the expected text anywhere in the report, so further problems in the same file
    // don't fail the test.
    EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
}

// Positions in the messages count from 0, so /Data/0/platforms/1 is the second segment of the
// first level. Enum values may be written as numbers or names, and both are tried. Except in the
// case about the finish, each course contains one, so that this rule doesn't add a problem of its
// own.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLevelData,
    testing::Values(
        BadCase{"unknown kind",
                R"({"Data":[{"level":0,"VarianType":0,"platforms":[0,31,17],"vehicles":[0]}]})",
                "data/levels.json: /Data/0/platforms/1: unknown PlatformTypes value 31"},
        BadCase{
            "unknown form",
            R"({"Data":[{"level":0,"VarianType":"city","platforms":["Road_1","Finish"],"vehicles":["Stickman","Rocket"]}]})",
            "data/levels.json: /Data/0/vehicles/1: unknown VehicleType name \"Rocket\""},
        BadCase{"no finish",
                R"({"Data":[{"level":0,"VarianType":0,"platforms":[0,1],"vehicles":[0]}]})",
                "data/levels.json: /Data/0/platforms: the course has no Finish segment"},
        BadCase{"unknown variant",
                R"({"Data":[{"level":0,"VarianType":5,"platforms":[17],"vehicles":[0]}]})",
                "data/levels.json: /Data/0/VarianType: unknown platformVariant value 5"},
        BadCase{"keys with a hole",
                R"({"Data":[{"level":0,"VarianType":0,"platforms":[17],"vehicles":[0]},
                            {"level":2,"VarianType":0,"platforms":[17],"vehicles":[0]}]})",
                "data/levels.json: /Data: no level has the key 1"}));

// Both rows are bad in different ways, and one Read has to report them all. Stopping at the first
// problem would hide the second row's errors.
TEST(VehicleTable, UnknownEnumValuesAndBadRowsAreReportedTogether) {
    const char* text = R"({"data":[
        {"vehicleType": 15, "bestBehaviour": "Road", "behaviourStats": [], "stats": {}},
        {"vehicleType": "Car", "bestBehaviour": 1, "behaviourStats": [{"behaviour": 0, "moveForwardSpeed": 3}],
         "stats": {"colliderRadius": 0.5, "height": 2, "raycastForward": 2, "raycastbottom": 2}}]})";
    engine::DataErrors errors;
    auto doc = engine::JsonFile::Parse(text, "data/vehicles.json", errors);
    ASSERT_TRUE(doc);
    engine::DataReader root(*doc, "data/vehicles.json", errors);
    VehicleDataSO out;
    EXPECT_FALSE(VehicleDataSO::Read(root, out));
    const std::string all = errors.Format();
    // The last entry is only the beginning of its message, which is enough for a substring search.
    for (const char* line :
         {"data/vehicles.json: /data/0/vehicleType: unknown VehicleType value 15",
          "data/vehicles.json: /data/0/stats: missing required field \"colliderRadius\"",
          "data/vehicles.json: /data/1/bestBehaviour: unknown behaviour value 1",
          "data/vehicles.json: /data/1/behaviourStats/0/behaviour: a movement row must cover"})
        EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
}

// Loads the real data directory through the same registration as the broken copy below. The sets
// have to be registered before Load, and From is used only after it.
TEST(RaceContentCheck, TheShippedContentLoadsWithoutProblems) {
    testsupport::TestEngine te;
    engine::ContentSet set;
    RaceContent::Register(set);
    engine::DataErrors errors;
    EXPECT_TRUE(set.Load(testsupport::SourceDir() + "/data", errors)) << errors.Format();
    const RaceContent c = RaceContent::From(set);
    // One row for each form and, below, one template for each segment type: a new enum value
    // without data fails here.
    EXPECT_EQ(c.vehicles.data.size(), static_cast<size_t>(kVehicleTypeCount));
    EXPECT_EQ(c.platforms.size(), static_cast<size_t>(kPlatformTypesCount));
    // A lower bound, so adding levels doesn't break the test.
    EXPECT_GE(c.levels.Data.size(), 20u);
    EXPECT_EQ(c.palettes.size(), 3u);
}

}  // namespace

namespace {

// A file that can't be parsed makes parse throw, which fails the test instead of going on with
// empty data.
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}
void WriteJson(const std::string& path, const nlohmann::json& j) {
    // The stream is a temporary, so the file is written and closed when this statement ends. An
    // existing copy is overwritten.
    std::ofstream(path) << j.dump(1);
}

// Copies the shipped data into a temporary directory, damages several files and loads them once.
// The report has to name every fault, including those that arise between files, such as a level
// that uses a removed template.
TEST(RaceContentCheck, BrokenContentIsReportedByFileAndEntryAllAtOnce) {
    testsupport::TestEngine te;
    testsupport::TempDir dir;
    const std::string data = dir.File("data");
    // The directory has to exist before anything is copied into it.
    std::filesystem::create_directories(data);
    std::filesystem::copy(testsupport::SourceDir() + "/data/platforms", data + "/platforms",
                          std::filesystem::copy_options::recursive);
    // Copied unchanged: its entries become wrong only because the template and the vehicle row
    // they refer to are taken away.
    std::filesystem::copy(testsupport::SourceDir() + "/data/levels.json", data + "/levels.json");
    // Causes two problems: the missing template itself, and the level at /Data/11 that still uses
    // Rails.
    std::filesystem::remove(data + "/platforms/Rails.json");
    nlohmann::json stairs = ReadJson(data + "/platforms/Stairs.json");
    // The rest of the component stays, so the fault is reported as a missing endPoint and not as a
    // missing component.
    stairs["components"][0].erase("endPoint");
    WriteJson(data + "/platforms/Stairs.json", stairs);
    nlohmann::json water = ReadJson(data + "/platforms/Water.json");
    // The children are searched by component type, so the loop doesn't need to know which child
    // holds the behaviour. The expected message then pins the place down to child 2, component 1.
    for (auto& child : water["children"])
        for (auto& c : child["components"])
            if (c["type"] == "PlateformBehaviour") c["Behaviour"] = 1;
    WriteJson(data + "/platforms/Water.json", water);
    nlohmann::json vehicles = ReadJson(testsupport::SourceDir() + "/data/vehicles.json");
    // Also breaks the level that lists Train as its fourth vehicle, reported as
    // /Data/11/vehicles/3.
    vehicles["data"].erase(vehicles["data"].size() - 1);  // the Train row
    WriteJson(data + "/vehicles.json", vehicles);
    nlohmann::json looks = ReadJson(testsupport::SourceDir() + "/data/form_looks.json");
    // Three faults of different kinds in one file: a form without a look, a colour word that isn't
    // allowed, and a count of 0 where at least 1 is required.
    looks.erase("Train");
    looks["Boat"]["parts"][1]["color"] = "hull";
    looks["Tank"]["parts"][0]["repeat"] = {{"count", 0}};
    WriteJson(data + "/form_looks.json", looks);

    engine::ContentSet set;
    RaceContent::Register(set);
    engine::DataErrors errors;
    EXPECT_FALSE(set.Load(data, errors));
    const std::string all = errors.Format();
    // Tank does have a look, only a faulty one. It has to be reported for its repeat count and not
    // also as missing.
    EXPECT_EQ(all.find("no look for Tank"), std::string::npos) << all;
    // Each message starts with the path of the damaged copy, so the expected lines are built from
    // the temporary directory.
    for (const std::string& line :
         {data + "/platforms/Rails.json: /: missing template of Rails",
          data + "/platforms/Stairs.json: /components/0: SimplePlatform has no endPoint",
          data + "/platforms/Water.json: /children/2/components/1/Behaviour: unknown behaviour "
                 "value 1",
          data + "/vehicles.json: /data: no row for Train",
          data + "/levels.json: /Data/11/platforms/1: no template for Rails",
          data + "/levels.json: /Data/11/vehicles/3: no vehicle row for Train",
          data + "/form_looks.json: /: no look for Train",
          data + "/form_looks.json: /Boat/parts/1/color: a form's colour is \"tint\" or "
                 "\"#RRGGBB\", not \"hull\"",
          data + "/form_looks.json: /Tank/parts/0/repeat/count: value 0 is out of range [1, 1000]"})
        EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
}

}  // namespace
