// Speed upgrades bought for cash are stored with the cash that paid for them, through the real
// program and its store: a restart reads them back (the next purchase of the form is at the
// stored price and goes one level higher), and --prefs-dump shows them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/TestEngine.h"

namespace {

using apptest::RunProgram;

const std::string kProgram = MORPHWAY_BINARY;

nlohmann::json Dump(const std::string& store) {
    auto r = RunProgram(kProgram, {"--prefs", store, "--prefs-dump"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(r.out, nullptr, false);
}

// The one form whose upgrade keys the store holds ("" when there is none or more than one).
std::string UpgradedForm(const nlohmann::json& dump) {
    const std::string prefix = "SpeedLevel_";
    std::string form;
    for (const auto& [key, value] : dump.items()) {
        if (key.rfind(prefix, 0) != 0) continue;
        if (!form.empty()) return "";
        form = key.substr(prefix.size());
    }
    return form;
}

TEST(UpgradesKept, ACashPurchaseSurvivesARestartWithTheCashAndShowsInTheDump) {
    testsupport::TempDir dir;
    const std::string store = dir.File("p.db");
    // Past the tutorial races, where the autoplay bot buys the first upgrade it can afford on
    // the menu, with cash for two purchases of any form.
    engine::PlayerPrefs::Open(store);
    engine::PlayerPrefs::SetInt("Level", 5);
    engine::PlayerPrefs::SetInt("LevelIndex", 5);
    engine::PlayerPrefs::SetInt("UserCash", 1000);
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::OpenInMemory();

    // Stopped on the menu's start sequence: the purchase is made, the race is not won, so
    // nothing but the purchase itself can have stored the cash.
    const std::vector<std::string> run = {"--headless", "--autoplay", "--seconds", "6",
                                          "--prefs", store};
    auto first = RunProgram(kProgram, run);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const nlohmann::json afterFirst = Dump(store);
    const std::string form = UpgradedForm(afterFirst);
    ASSERT_FALSE(form.empty()) << afterFirst.dump(1);
    const int price = 1000 - afterFirst.value("UserCash", -1);
    ASSERT_GT(price, 0) << afterFirst.dump(1);
    EXPECT_EQ(afterFirst.value("SpeedLevel_" + form, 0), 2);
    EXPECT_FLOAT_EQ(afterFirst.value("UpgradeFactor_" + form, 0.f), 0.6f);
    const int next = price * 3 / 2;
    EXPECT_EQ(afterFirst.value("UpgradePrice_" + form, 0), next);

    // The restart buys the same form again: at the stored price, to the next level.
    auto second = RunProgram(kProgram, run);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const nlohmann::json afterSecond = Dump(store);
    EXPECT_EQ(afterSecond.value("UserCash", -1), 1000 - price - next) << afterSecond.dump(1);
    EXPECT_EQ(afterSecond.value("SpeedLevel_" + form, 0), 3);
    EXPECT_FLOAT_EQ(afterSecond.value("UpgradeFactor_" + form, 0.f), 1.2f);
    EXPECT_EQ(afterSecond.value("UpgradePrice_" + form, 0), next * 3 / 2);
}

}  // namespace
