// The ads layer as the program brings it up: the loader's ads object, the shipped settings,
// the developer trigger of the test panel, and the MAX SDK key kept out of every log.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/ui/EventSystem.h"
#include "monetization/ads/AdTesting.h"
#include "monetization/ads/AdsSettingsAsset.h"
#include "monetization/ads/AdsSetup.h"
#include "sdk/common/SdkSetup.h"
#include "sdk/sim/Phone.h"
#include "tests/monetization/ads/AdsFixture.h"

namespace adstest {
namespace {

using Monetization::AdsManagement::AdsSettingsAsset;
using Monetization::AdsManagement::CreateAdsObject;

TEST_F(AdsTest, ShippedSettingsServeAdsFromBothSimulatedNetworks) {
    AdsSetting* shipped =
        AdsSettingsAsset::Get(testsupport::SourceDir() + "/data/ads_settings.json");
    ASSERT_TRUE(shipped);
    EXPECT_EQ(AdsSettingsAsset::Get("elsewhere.json"), shipped);  // one asset for the run
    sim = sdk::sim::AdSimSettings::Defaults();
    sim.applovin.requireSdkKey = false;  // as data/sdk_sim.json has it
    ApplySim();
    AdsManager* live = CreateAdsObject(shipped);
    ASSERT_EQ(AdsManager::Instance, live);
    Seconds(6);
    EXPECT_TRUE(live->admob->isInitialized);
    EXPECT_TRUE(live->applovin->isInitialized);
    EXPECT_TRUE(live->RewardedAdAvailable());
    // showBannerOnLoad in the shipped record: a banner is up.
    EXPECT_TRUE(AdsManager::BannerIsVisible);
    bool bannerOnScreen = false;
    for (const auto& s : sdk::sim::PhoneScreen::Surfaces())
        bannerOnScreen |= s.kind == sdk::sim::SurfaceKind::Banner;
    EXPECT_TRUE(bannerOnScreen);
    // A later loader visit makes a copy that goes away.
    AdsManager* copy = CreateAdsObject(shipped);
    EXPECT_TRUE(copy->isDuplicate());
    Frames(1);
    EXPECT_EQ(AdsManager::Instance, live);
}

// The record is read from the data folder the program's command line names (--data).
TEST_F(AdsTest, TheSettingsRecordComesFromTheRunsDataFolder) {
    testsupport::TempDir data;
    std::ofstream(data.File("ads_settings.json")) << R"({"maxBanner": "from-the-run-folder"})";
    engine::LaunchOptions launch;
    launch.dataDir = data.path();
    std::vector<std::string> errors;
    ASSERT_TRUE(sdk::ConfigureFromCommandLine(sdk::OptionsFromLaunch(launch, ""), errors));
    const AdsSetting* record = AdsSettingsAsset::Get();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->maxBanner, "from-the-run-folder");
}

TEST_F(AdsTest, MissingSettingsAreReported) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    AdsManager* m = CreateAdsObject(nullptr);
    EXPECT_TRUE(Logged("Ads Settings Reference not Found"));
    // Requests do nothing; a rewarded one still answers.
    std::vector<bool> calls;
    m->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "RewardedCashAd");
    m->ShowBanner();
    m->PlayInterstitialAd("retry");
    Frames(2);
    EXPECT_EQ(calls, std::vector<bool>{false});
}

TEST_F(AdsTest, TheMaxSdkKeyIsNeverLogged) {
    settings.maxSDKKey = "SECRET-max-key-1234";
    StartUp();
    ASSERT_TRUE(applovin->isInitialized);
    for (const auto& line : log().Texts())
        EXPECT_EQ(line.find("SECRET-max-key"), std::string::npos) << line;
    for (const auto& r : Records("adnetwork"))
        for (const auto& p : r.params)
            if (auto* s = std::get_if<std::string>(&p.value)) {
                EXPECT_EQ(s->find("SECRET"), std::string::npos);
            }
}

TEST_F(AdsTest, FiveTapsInTheTopLeftCornerToggleTheTestPanel) {
    auto& events = engine::EventSystem::Install(engine());
    CreateAdsObject(&settings);
    Frames(1);
    for (int i = 0; i < 4; ++i) {
        events.TapAt(10, 950);
        Frames(1);
    }
    EXPECT_FALSE(AdTesting::instance());
    events.TapAt(10, 950);
    Frames(1);
    ASSERT_TRUE(AdTesting::instance());
    EXPECT_TRUE(AdTesting::instance()->gameObject()->activeSelf());
    // Taps elsewhere start the count again.
    for (int i = 0; i < 4; ++i) {
        events.TapAt(10, 950);
        Frames(1);
    }
    events.TapAt(270, 480);
    Frames(1);
    events.TapAt(10, 950);
    Frames(1);
    EXPECT_TRUE(AdTesting::instance()->gameObject()->activeSelf());
}

}  // namespace
}  // namespace adstest
