// The AppLovin adapter: banner and MREC views against AdMob's, refused calls, interstitial
// counts, the custom MREC point, and one subscriber per SDK event however often the loader
// scene is loaded.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "scenes/SceneIds.h"
#include "sdk/admob/BannerView.h"
#include "sdk/applovin/MaxSdk.h"
#include "sdk/sim/AdScreen.h"
#include "tests/monetization/ads/AdsFixture.h"

namespace adstest {
namespace {

using sdk::applovin::MaxSdk;
using sdk::applovin::MaxSdkCallbacks;
using sdk::sim::AdScreen;

class ApplovinTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // MAX starts 1.6 s after AdMob, so its banner loads after AdMob's.
        sim.applovin.loadSeconds = 0.4;
        ApplySim();
    }
};

TEST_F(ApplovinTest, MaxBannerLoadDestroysTheAdmobBannerAndTakesOver) {
    CreateAds();
    Seconds(1.0);
    ASSERT_TRUE(admob->BannerLoaded);
    ads->ShowBanner();
    EXPECT_TRUE(Logged("AdsManager: Calling Admob Banner"));
    ASSERT_TRUE(admob->bannerView());
    const uint64_t admobSurface = admob->bannerView()->SurfaceId();
    EXPECT_TRUE(AdScreen::ViewVisible(admobSurface));
    Seconds(2.5);  // MAX has started and filled its banner
    EXPECT_TRUE(applovin->BannerLoaded);
    EXPECT_EQ(admob->bannerView(), nullptr);
    EXPECT_FALSE(admob->BannerLoaded);
    EXPECT_FALSE(AdScreen::View(admobSurface));
    ClearCaptures();
    ads->ShowBanner();
    EXPECT_TRUE(Logged("AdsManager: Showing Applovin Banner"));
    EXPECT_TRUE(Logged("Applovin: Showing Banner"));
    EXPECT_TRUE(AdScreen::ViewVisible(MaxSdk::SurfaceIdOf(kMaxBanner)));
    EXPECT_TRUE(AdsManager::BannerIsVisible);
    Frames(2);
    EXPECT_EQ(Count("adnetwork", "impression", "applovin/banner"), 1u);
}

TEST_F(ApplovinTest, MaxBannerShowsByItselfOnLoadWhenItIsTheBannerNetwork) {
    settings.showBannerOnLoad = true;
    StartUp();
    EXPECT_TRUE(applovin->BannerLoaded);
    EXPECT_TRUE(applovin->bannerStatus());
    EXPECT_TRUE(AdScreen::ViewVisible(MaxSdk::SurfaceIdOf(kMaxBanner)));
}

TEST_F(ApplovinTest, RefusedCallsOnlyWriteTheirErrorLines) {
    StartUp();
    ASSERT_TRUE(applovin->BannerLoaded);
    ClearCaptures();
    applovin->DestroyBanner();  // loaded but hidden: not destroyed
    EXPECT_TRUE(Logged("Banner is not visible, still trying to Destroy it"));
    EXPECT_TRUE(applovin->BannerLoaded);
    applovin->ShowBanner();
    applovin->ShowBanner();
    EXPECT_TRUE(Logged("Banner is already visible, still trying to call Banner"));
    applovin->HideBanner();
    applovin->HideBanner();
    EXPECT_EQ(LogCount("Banner is not visible, still trying to Hide it"), 1u);
    EXPECT_FALSE(AdScreen::ViewVisible(MaxSdk::SurfaceIdOf(kMaxBanner)));
    applovin->HideMrec();
    EXPECT_TRUE(Logged("MREC STATUS: False"));
    EXPECT_TRUE(Logged("Mrec is not visible, still trying to Hide it"));
    applovin->DestroyMrec();
    EXPECT_TRUE(Logged("MREC is not visible, still trying to Destroy it"));
}

TEST_F(ApplovinTest, MrecFromMaxDestroysAdmobsAndMovesWithTheFacade) {
    StartUp();
    ASSERT_TRUE(admob->MrecLoaded);
    EXPECT_FALSE(applovin->MrecLoaded);  // the MAX MREC set-up loads nothing by itself
    ads->ShowMrec();                     // AdMob's, and a MAX load
    EXPECT_TRUE(Logged("AdsManager: Showing Admob Mrec"));
    EXPECT_TRUE(Logged("Applovin: Loading Mrec"));
    EXPECT_TRUE(AdsManager::MrecIsVisible);
    Seconds(1);
    EXPECT_TRUE(applovin->MrecLoaded);
    EXPECT_FALSE(admob->MrecLoaded);
    EXPECT_EQ(admob->mrecView(), nullptr);
    ads->HideMrec();  // AdMob's was destroyed while on screen, so nothing is hidden
    ads->ShowMrec();
    EXPECT_TRUE(Logged("ShowMREC: MREC STATUS: False"));
    const uint64_t id = MaxSdk::SurfaceIdOf(kMaxMrec);
    EXPECT_TRUE(AdScreen::ViewVisible(id));
    ads->RepositionMrec(sdk::admob::AdPosition::Top, sdk::applovin::AdViewPosition::TopCenter);
    EXPECT_EQ(settings.applovinMrecPos, sdk::applovin::AdViewPosition::TopCenter);
    const auto rect = AdScreen::View(id)->rect;
    EXPECT_FLOAT_EQ(rect.y + rect.height, static_cast<float>(engine::Screen::height()));
    // AdMob holds no MREC, so its position is neither stored nor applied.
    EXPECT_EQ(settings.admobMrecPos, sdk::admob::AdPosition::BottomLeft);
}

TEST_F(ApplovinTest, CustomMrecPointFollowsTheScreen) {
    engine::Screen::SetResolution(1080, 1920);
    engine::Screen::SetDpi(480);  // density 3
    engine::Screen::SetSafeArea({0, 0, 1080, 1800});
    float x = 0, y = 0;
    AdNetworkAppLovin::CustomMrecPoint(0.5f, 1.0f, x, y);
    // x = 0.5 * 1080 / 3 - 75; a = 3 * 120 / 4 = 90; y = 640 + 180 - 90 + 250.
    EXPECT_FLOAT_EQ(x, 105.f);
    EXPECT_FLOAT_EQ(y, 980.f);
    AdNetworkAppLovin::CustomMrecPoint(0.f, 0.f, x, y);
    EXPECT_FLOAT_EQ(x, 0.f);
    EXPECT_FLOAT_EQ(y, -90.f);
}

TEST_F(ApplovinTest, InterstitialCountsAreKeptPerNetwork) {
    StartUp();
    auto show = [&](AdSdkType network) {
        settings.interstitialAdPriority = network;
        ads->adsGapOver = true;
        ads->PlayInterstitialAd("retry");
        RunUntilNoFullScreen();
        Seconds(1);  // reloaded
    };
    for (int i = 0; i < 3; ++i) show(AdSdkType::Applovin);
    show(AdSdkType::Admob);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ApplovinInterAd", 0), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AdmobInterAd", 0), 1);
    EXPECT_EQ(FirebaseEvents("AdmobInterPlace_retry"), 4u);
    EXPECT_EQ(FirebaseEvents("AdmobInterShown3"), 1u);
    EXPECT_EQ(FirebaseEvents("AdmobInterShown1"), 0u);
    // MAX reports the show from its displayed event with the filling network's name.
    const auto shows = Records("firebase", "event", "adImpression_Show");
    ASSERT_FALSE(shows.empty());
    EXPECT_EQ(Param(shows.front(), "network"), "AppLovin");
}

// ---- the loader scene, again and again -----------------------------------------------------

TEST_F(ApplovinTest, ReloadingTheLoaderNeverAddsASecondSubscriber) {
    engine::SceneManager::Register(BuildIndex(SceneId::Loader), "Loader",
                                   [this](engine::Scene&) { CreateAds(); });
    engine::SceneManager::Register(BuildIndex(SceneId::VehicleRace), "Race",
                                   [](engine::Scene&) { engine::GameObject::Create("Track"); });
    engine().SwitchScene(BuildIndex(SceneId::Loader));
    Seconds(3.5);
    AdsManager* live = ads;
    const size_t hidden = MaxSdkCallbacks::Interstitial::OnAdHiddenEvent.Count();
    const size_t reward = MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent.Count();
    const size_t init = MaxSdkCallbacks::OnSdkInitializedEvent.Count();
    EXPECT_EQ(hidden, 1u);
    EXPECT_EQ(reward, 1u);
    for (int visit = 0; visit < 4; ++visit) {
        engine::SceneManager::LoadScene(BuildIndex(SceneId::VehicleRace));
        Seconds(0.5);
        engine::SceneManager::LoadScene(BuildIndex(SceneId::Loader));
        Seconds(0.5);
    }
    EXPECT_EQ(AdsManager::Instance, live);
    EXPECT_EQ(EventsTracker::Instance, tracker);
    EXPECT_EQ(MaxSdkCallbacks::Interstitial::OnAdHiddenEvent.Count(), hidden);
    EXPECT_EQ(MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent.Count(), reward);
    EXPECT_EQ(MaxSdkCallbacks::OnSdkInitializedEvent.Count(), init);
    EXPECT_EQ(LogCount("Applovin: Initializing"), 1u);
    EXPECT_EQ(LogCount("Admob: Initializing"), 1u);

    int dismissed = 0;
    live->onInterstitialDismiss.AddListener([&] { ++dismissed; });
    ClearCaptures();
    live->adsGapOver = true;
    live->PlayInterstitialAd("LoadNext_");
    RunUntilNoFullScreen();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(FirebaseEvents("adImpression_Close"), 1u);
    EXPECT_EQ(FirebaseEvents("adImpression_Complete"), 1u);

    std::vector<bool> calls;
    live->PlayRewardedAd([&](bool r) { calls.push_back(r); }, "Skeets");
    RunUntilNoFullScreen();
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_EQ(FirebaseEvents("adImpression_Close"), 2u);
}

}  // namespace
}  // namespace adstest
