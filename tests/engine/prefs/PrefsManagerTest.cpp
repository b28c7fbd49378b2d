// The shared player state over the preference store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "boot/PrefsManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::PlayerPrefs;

// gtest builds a new fixture for each test, so each one opens the static store on its own dir_.
// TearDown runs before dir_ is destroyed, so the store is closed while its directory still exists.
class PrefsManagerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir_.File("prefs.db"))); }
    void TearDown() override { PlayerPrefs::Close(); }
    testsupport::TempDir dir_;
};

TEST_F(PrefsManagerTest, AnEmptyStoreGivesTheFirstStartState) {
    // These four values are the getters' fallbacks for missing keys, not rows that Open put there.
    EXPECT_EQ(PrefsManager::LevelIndex(), 0);
    EXPECT_EQ(PrefsManager::VehicleIndex(), 0);
    EXPECT_EQ(PrefsManager::VehiclePercentage(), 1.0f);
    EXPECT_EQ(PrefsManager::UserCash(), 100);
    EXPECT_EQ(PlayerPrefs::DumpJson(), "{}");  // reading writes nothing
}

TEST_F(PrefsManagerTest, SettersWriteExactlyTheSharedKeysWithTheirTypes) {
    PrefsManager::SetLevelIndex(3);
    PrefsManager::SetVehicleIndex(2);
    PrefsManager::SetVehiclePercentage(0.25f);
    PrefsManager::SetUserCash(250);
    // Comparing parsed objects ignores the order of the keys, and fails on an extra key as well as
    // on a missing one.
    const auto json = nlohmann::json::parse(PlayerPrefs::DumpJson());
    EXPECT_EQ(json, nlohmann::json::parse(R"({"LevelIndex": 3, "VehicleIndex": 2,
                                              "VehiclePercentage": 0.25, "UserCash": 250})"));
    // The JSON library compares numbers by value, so 3 equals 3.0 above; the stored types need
    // checks of their own.
    EXPECT_TRUE(json["LevelIndex"].is_number_integer());
    EXPECT_TRUE(json["VehicleIndex"].is_number_integer());
    EXPECT_TRUE(json["UserCash"].is_number_integer());
    EXPECT_TRUE(json["VehiclePercentage"].is_number_float());
    EXPECT_EQ(PlayerPrefs::GetInt("VehiclePercentage", -1), -1);  // a float, not an int

    PlayerPrefs::Close();  // and they are still there for the next run
    ASSERT_TRUE(PlayerPrefs::Open(dir_.File("prefs.db")));
    EXPECT_EQ(PrefsManager::LevelIndex(), 3);
    EXPECT_EQ(PrefsManager::VehicleIndex(), 2);
    EXPECT_EQ(PrefsManager::VehiclePercentage(), 0.25f);
    EXPECT_EQ(PrefsManager::UserCash(), 250);
}

TEST_F(PrefsManagerTest, EveryReadSeesTheStoreAsItIsNow) {
    // Read once before the direct write, so that a value cached by PrefsManager would show up
    // below as a stale 100.
    EXPECT_EQ(PrefsManager::UserCash(), 100);
    PlayerPrefs::SetInt("UserCash", 42);  // the meta scene writes the same key directly
    EXPECT_EQ(PrefsManager::UserCash(), 42);
    PlayerPrefs::SetInt("LevelIndex", 7);
    EXPECT_EQ(PrefsManager::LevelIndex(), 7);
    // A stored zero is not a missing key: a getter that took 0 for unset would return its fallback
    // of 1.
    PlayerPrefs::SetFloat("VehiclePercentage", 0.0f);
    EXPECT_EQ(PrefsManager::VehiclePercentage(), 0.0f);
    // With the key gone the fallback of 100 returns, not the last value seen, 42.
    PlayerPrefs::DeleteKey("UserCash");
    EXPECT_EQ(PrefsManager::UserCash(), 100);
    PrefsManager::SetVehiclePercentage(0.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("VehiclePercentage"), 0.5f);
}

}  // namespace
