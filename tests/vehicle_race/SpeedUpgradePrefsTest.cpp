// Stored speed upgrades read back into the vehicle table: what a purchase wrote comes back as
// it was, a damaged value is taken as the nearest sound one with a warning.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TestEngine.h"
#include "vehicle_race/SpeedUpgradePrefs.h"
#include "vehicle_race/VehicleDataSO.h"

namespace {

using engine::PlayerPrefs;

// An authored row as data/vehicles.json writes them: factor 0, level 1, price 150.
VehicleDataSO OneCar() {
    // Returned by value, so each case gets a fresh row. The level and price set here are also the
    // lowest values that Apply accepts from the store.
    VehicleDataSO t;
    VehicleData row;
    row.vehicleType = VehicleType::Car;
    row.stats.upgradeFactor = 0.f;
    row.stats.speedLevel = 1;
    row.stats.amount = 150;
    t.data.push_back(row);
    return t;
}

TEST(SpeedUpgradePrefs, StoredValuesComeBackAndDamagedOnesAreClampedWithAWarning) {
    struct Case {
        const char* what;
        // The write is kept as a function because it may run only after the case has opened its
        // own store.
        std::function<void()> store;
        float factor;
        int level, price;
        const char* warning;  // "" when none
    };
    const std::string f = SpeedUpgradePrefs::FactorKey(VehicleType::Car);
    const std::string l = SpeedUpgradePrefs::LevelKey(VehicleType::Car);
    const std::string p = SpeedUpgradePrefs::PriceKey(VehicleType::Car);
    // Two purchases give 2 x 0.6 = 1.2 and level 1 + 2 = 3, and the price grows by half each time:
    // 150, 225, 337 with the fraction dropped. The upper limits match a thousand purchases: 1000 x
    // 0.6 = 600 and 1 + 1000 = 1001.
    const std::vector<Case> cases = {
        {"nothing stored", [] {}, 0.f, 1, 150, ""},
        {"two purchases",
         [&] {
             PlayerPrefs::SetFloat(f, 1.2f);
             PlayerPrefs::SetInt(l, 3);
             PlayerPrefs::SetInt(p, 337);
         },
         1.2f, 3, 337, ""},
        {"another form's keys", [] { PlayerPrefs::SetInt("SpeedLevel_car", 9); }, 0.f, 1, 150,
         ""},
        {"a negative factor", [&] { PlayerPrefs::SetFloat(f, -4.f); }, 0.f, 1, 150,
         "Speed upgrades: the stored UpgradeFactor_Car (-4) is out of range; using 0"},
        {"a factor beyond any run", [&] { PlayerPrefs::SetFloat(f, 1e30f); }, 600.f, 1, 150,
         "Speed upgrades: the stored UpgradeFactor_Car (1e+30) is out of range; using 600"},
        {"a factor of another type", [&] { PlayerPrefs::SetString(f, "fast"); }, 0.f, 1, 150,
         "Speed upgrades: the stored UpgradeFactor_Car (not a float) is out of range; using 0"},
        {"a level below the authored one", [&] { PlayerPrefs::SetInt(l, -7); }, 0.f, 1, 150,
         "Speed upgrades: the stored SpeedLevel_Car (-7) is out of range; using 1"},
        {"a level beyond any run", [&] { PlayerPrefs::SetInt(l, 2000000000); }, 0.f, 1001, 150,
         "Speed upgrades: the stored SpeedLevel_Car (2000000000) is out of range; using 1001"},
        {"a price below the authored one", [&] { PlayerPrefs::SetInt(p, 0); }, 0.f, 1, 150,
         "Speed upgrades: the stored UpgradePrice_Car (0) is out of range; using 150"},
        {"a price stored as a float", [&] { PlayerPrefs::SetFloat(p, 225.f); }, 0.f, 1, 150,
         "Speed upgrades: the stored UpgradePrice_Car (not an integer) is out of range; using "
         "150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine te;
        // A new memory store for each case keeps one case's damaged value out of the next.
        PlayerPrefs::OpenInMemory();
        c.store();
        // The capture starts after the values are written and before Apply, so the warnings
        // counted below come from reading them back.
        engine::LogCapture log;
        VehicleDataSO table = OneCar();
        SpeedUpgradePrefs::Apply(table);
        const Vehicle& s = table.data[0].stats;
        // All three fields are checked in every case, which shows that one damaged value leaves
        // the other two as authored.
        EXPECT_FLOAT_EQ(s.upgradeFactor, c.factor);
        EXPECT_EQ(s.speedLevel, c.level);
        EXPECT_EQ(s.amount, c.price);
        const auto warnings = log.Texts(engine::LogLevel::Warning);
        // An empty string starts with its terminating zero, so this is false when no warning is
        // expected.
        if (*c.warning) {
            // Has to be an ASSERT, because the next line reads the first element.
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0], c.warning);
        } else {
            // The streamed text is evaluated only when the check fails, and then the list has a
            // first element.
            EXPECT_TRUE(warnings.empty()) << warnings[0];
        }
    }
}

}  // namespace
