// The content set: tables of several modules loaded from one data folder in one pass, names used
// across files checked once everything is read, every problem reported together.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include "engine/data/ContentSet.h"
#include "engine/data/DataReader.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Two modules' tables: a garage of named vehicles and a list of races naming them.
using Garage = std::map<std::string, float>;  // vehicle name -> speed
struct Race {
    std::string vehicle;
};
using Races = std::vector<Race>;

// Reads the one file registered for this table. A vehicle enters the map, and its name the shared
// names, only when both fields read well, so a record with a bad speed leaves no trace but its
// error.
bool LoadGarage(ContentLoad& load, Garage& out) {
    return DataReader::ReadFile(load.File(0), load.errors(), [&](DataReader& root) {
        root.Array("vehicles", [&](DataReader& v, size_t) {
            std::string name;
            float speed = 0;
            // The && matters: after a bad name the speed is not read at all. Speeds from 0 to 100
            // pass; 130 fails the second read, so neither the map nor the names get the vehicle.
            if (v.Required("name", name) && v.Required("speed", speed, 0.f, 100.f)) {
                out[name] = speed;
                load.names().Define("Vehicles", name);
            }
        });
    });
}

// Records each use of a vehicle name without asking whether it is defined yet, which lets this
// file be read before the garage. The result of RequiredName is not tested, so a record with a bad
// name still adds a Race.
bool LoadRaces(ContentLoad& load, Races& out) {
    return DataReader::ReadFile(load.File(0), load.errors(), [&](DataReader& root) {
        root.Array("races", [&](DataReader& r, size_t) {
            Race race;
            r.RequiredName("vehicle", race.vehicle, load.names(), "Vehicles");
            out.push_back(race);
        });
    });
}

class ContentSetTest : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Load reads it. Writing the same name again replaces the old content.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.File(name)) << text;
    }
    void RegisterBoth() {
        // The last argument says which names this table defines. When garage.json cannot be read,
        // names of that kind are not checked, as ABrokenFileIsReportedOnce... expects.
        ASSERT_TRUE(set.Register<Garage>("garage", {"garage.json"}, LoadGarage, {"Vehicles"}));
        ASSERT_TRUE(set.Register<Races>("races", {"races.json"}, LoadRaces));
    }
    bool Load() { return set.Load(dir.path(), errors); }

    testsupport::TempDir dir;
    ContentSet set;
    DataErrors errors;
};

TEST_F(ContentSetTest, LoadsEveryTableAndResolvesNamesAcrossFilesInAnyOrder) {
    // The races are registered first: their names are checked only after the garage is read.
    ASSERT_TRUE(set.Register<Races>("races", {"races.json"}, LoadRaces));
    ASSERT_TRUE(set.Register<Garage>("garage", {"garage.json"}, LoadGarage, {"Vehicles"}));
    Write("garage.json", R"({"vehicles": [{"name": "Car", "speed": 13}]})");
    Write("races.json", R"({"races": [{"vehicle": "Car"}, {"vehicle": "Car"}]})");
    EXPECT_TRUE(Load()) << errors.Format();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(set.Get<Garage>("garage").at("Car"), 13.f);
    // Two races may name the same vehicle; both are kept.
    EXPECT_EQ(set.Get<Races>("races").size(), 2u);
    EXPECT_EQ(set.Find<Garage>("races"), nullptr);  // another type
    // Get throws for a name that was never registered, where Find answers a wrong type with null.
    EXPECT_THROW(set.Get<Garage>("dinos"), std::logic_error);
}

TEST_F(ContentSetTest, EveryProblemOfEveryFileIsReportedInOneLoad) {
    RegisterBoth();
    Write("garage.json", R"({"vehicles": [{"name": "Car", "speed": 130}, {"name": "Boat",
        "speed": 12}]})");
    // The misspelt "vehile" costs two problems, a missing field and an unknown one, but no
    // dangling reference, since no name was read there. The dangling lines come last because names
    // are checked after both files.
    Write("races.json", R"({"races": [{"vehicle": "Boat"}, {"vehicle": "Tank"},
        {"vehicle": "Car"}, {"vehile": "Boat"}]})");
    EXPECT_FALSE(Load());
    const std::string g = dir.File("garage.json"), r = dir.File("races.json");
    // Car is out of range, so it is not defined either: its use is dangling too.
    EXPECT_EQ(errors.Lines(),
              (std::vector<std::string>{
                  g + ": /vehicles/0/speed: value 130 is out of range [0, 100]",
                  r + ": /races/3: missing required field \"vehicle\"",
                  r + ": /races/3/vehile: unknown field \"vehile\" (did you mean \"vehicle\"?)",
                  r + ": /races/1/vehicle: dangling reference: no Vehicles entry named \"Tank\"",
                  r + ": /races/2/vehicle: dangling reference: no Vehicles entry named \"Car\"",
              }))
        << errors.Format();
}

TEST_F(ContentSetTest, ABrokenFileIsReportedOnceNotAtEveryNameThatRefersToIt) {
    RegisterBoth();
    // The text stops after a comma, so the whole file fails to parse and neither vehicle is
    // defined. Checking the names anyway would add two dangling references, three errors in place
    // of one.
    Write("garage.json", R"({"vehicles": [{"name": "Car", "speed": 13},)");
    Write("races.json", R"({"races": [{"vehicle": "Car"}, {"vehicle": "Boat"}]})");
    EXPECT_FALSE(Load());
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(errors.errorCount(), 1u) << errors.Format();
    EXPECT_EQ(errors.problems()[0].file, dir.File("garage.json"));
}

TEST_F(ContentSetTest, ATableRegisteredTwiceIsAnErrorAndTheFirstRegistrationStays) {
    RegisterBoth();
    int secondRuns = 0;
    // The refusal shows twice: Register returns false at once, and the next Load reports it under
    // the file named by the second registration.
    EXPECT_FALSE(set.Register<Garage>("garage", {"other.json"}, [&](ContentLoad&, Garage&) {
        ++secondRuns;
        return true;
    }));
    Write("garage.json", R"({"vehicles": [{"name": "Car", "speed": 13}]})");
    Write("races.json", R"({"races": []})");
    // Both files are valid, so the repeated registration alone makes the load fail. The tables are
    // still filled, as the size check below shows.
    EXPECT_FALSE(Load());
    EXPECT_EQ(errors.Lines(),
              std::vector<std::string>{dir.File("other.json") +
                                       ": /: content table \"garage\" is registered twice"});
    EXPECT_EQ(secondRuns, 0);
    EXPECT_EQ(set.Get<Garage>("garage").size(), 1u);
}

TEST_F(ContentSetTest, ALoadReplacesWhatTheLastLoadRead) {
    RegisterBoth();
    Write("garage.json", R"({"vehicles": [{"name": "Car", "speed": 13}]})");
    Write("races.json", R"({"races": [{"vehicle": "Car"}]})");
    ASSERT_TRUE(Load());
    const uint64_t first = set.loadNumber();
    Write("garage.json", R"({"vehicles": [{"name": "Car", "speed": 9}]})");
    ASSERT_TRUE(Load());
    EXPECT_EQ(set.Get<Garage>("garage").at("Car"), 9.f);
    EXPECT_EQ(set.Get<Garage>("garage").size(), 1u);
    // Only a change of the number is required, not a step of one.
    EXPECT_NE(set.loadNumber(), first);
}

}  // namespace
