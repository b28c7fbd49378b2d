// The ad-aware screens and buttons: the splash and MREC loading screens, the rewarded-button
// decorations, AddCaller and the test panel.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "monetization/ads/AdTesting.h"
#include "monetization/ads/AddCaller.h"
#include "monetization/ads/MrecLoadingScreen.h"
#include "monetization/ads/QV_RewardedButton.h"
#include "monetization/ads/RewardedAdButton.h"
#include "monetization/ads/SplashScreenManager.h"
#include "sdk/applovin/MaxSdk.h"
#include "sdk/sim/AdScreen.h"
#include "tests/monetization/ads/AdsFixture.h"

namespace adstest {
namespace {

using Monetization::AdsManagement::MrecLoadingScreen;
using Monetization::AdsManagement::RewardedAdButton;
using Monetization::AdsManagement::SplashScreenManager;
using sdk::sim::AdScreen;

// The bar sits on an object of its own, so that it outlives the screen in the checks.
template <class Screen>
Screen* MakeScreen(engine::RectTransform*& bar) {
    engine::AwakeBatch batch;
    auto* root = engine::RectTransform::Create("Screen");
    bar = engine::RectTransform::Create("Bar");
    bar->SetAnchoredPosition({-400, 0});
    auto* s = root->gameObject()->AddComponent<Screen>();
    s->loadingFillRT = bar;
    return s;
}

TEST_F(AdsTest, SplashFillsInAboutSixAndAHalfSecondsAtTheFirstStart) {
    engine::RectTransform* bar = nullptr;
    auto* splash = MakeScreen<SplashScreenManager>(bar);
    engine::Ref<engine::GameObject> screen = splash->gameObject();
    int ended = 0;
    splash->onSplashScreenEnded.AddListener([&] { ++ended; });
    EXPECT_TRUE(SplashScreenManager::isLoading);
    Seconds(2.45);
    EXPECT_NEAR(splash->lastFill(), 0.7f, 0.01f);
    EXPECT_NEAR(bar->anchoredPosition().x, -400 * 0.3f, 4.f);
    Seconds(4.1);
    EXPECT_TRUE(SplashScreenManager::isLoading);
    Seconds(0.2);
    EXPECT_FALSE(SplashScreenManager::isLoading);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(bar->anchoredPosition().x, 0.f);
    EXPECT_FALSE(screen);  // the screen's object went at the end of that frame
}

TEST_F(AdsTest, LoadingScreensCreatedLateOrEarlyEndAtOnce) {
    Seconds(3.1);  // later than the first start
    for (bool notify : {false, true}) {
        engine::RectTransform* bar = nullptr;
        int ended = 0;
        {
            engine::AwakeBatch batch;
            auto* root = engine::RectTransform::Create("Splash");
            bar = engine::RectTransform::Create("Bar", root);
            auto* s = root->gameObject()->AddComponent<SplashScreenManager>();
            s->loadingFillRT = bar;
            s->invokeSplashScreenEndedOnSceneLoad = notify;
            s->onSplashScreenEnded.AddListener([&] { ++ended; });
        }
        EXPECT_FALSE(SplashScreenManager::isLoading);
        EXPECT_EQ(ended, notify ? 1 : 0);
        Frames(1);
    }
    Relaunch();
    // An MREC screen in the first 3 s ends at once, and notifies only when asked to.
    for (bool notify : {false, true}) {
        int ended = 0;
        {
            engine::AwakeBatch batch;
            auto* s = engine::GameObject::Create("Loading")->AddComponent<MrecLoadingScreen>();
            s->invokeScreenEndFirstTime = notify;
            s->showMrec = true;
            s->onLoadingScreenEnded.AddListener([&] { ++ended; });
        }
        EXPECT_FALSE(MrecLoadingScreen::isLoading);
        EXPECT_EQ(ended, notify ? 1 : 0);
    }
}

TEST_F(AdsTest, MrecLoadingScreenShowsTheMrecWhileItIsUp) {
    // AdMob's MREC only: a MAX MREC that loads meanwhile would take AdMob's off the screen.
    sim.applovin.units[kMaxMrec].fillRate = 0;
    ApplySim();
    StartUp();
    ASSERT_TRUE(admob->MrecLoaded);
    int ended = 0;
    MrecLoadingScreen* screen = nullptr;
    {
        engine::AwakeBatch batch;
        screen = engine::GameObject::Create("Loading")->AddComponent<MrecLoadingScreen>();
        screen->showMrec = true;
        screen->onLoadingScreenEnded.AddListener([&] { ++ended; });
    }
    EXPECT_TRUE(screen->mrecShown());
    EXPECT_TRUE(AdsManager::MrecIsVisible);
    EXPECT_TRUE(MrecLoadingScreen::isLoading);
    Seconds(7);
    EXPECT_FALSE(MrecLoadingScreen::isLoading);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(AdsManager::MrecIsVisible);
}

TEST_F(AdsTest, FillImmediatelySpeedsTheSplashOnlyBelowTheLastStretch) {
    EXPECT_FALSE(SplashScreenManager::instance());
    SplashScreenManager::FillImmediately();
    EXPECT_TRUE(Logged("Splash Screen Instance was not found"));

    engine::RectTransform* bar = nullptr;
    auto* splash = MakeScreen<SplashScreenManager>(bar);
    Frames(1);
    float before = splash->lastFill();
    SplashScreenManager::FillImmediately();
    Frames(1);
    const float slowStep = 1.f / 60.f / 7.f * 2.f;
    EXPECT_NEAR(splash->lastFill() - before, slowStep * 15, 1e-4);
    while (splash->lastFill() < 0.93f) Frames(1);
    before = splash->lastFill();
    Frames(1);
    EXPECT_NEAR(splash->lastFill() - before, 1.f / 60.f / 7.f * 0.5f, 1e-5);
}

// ---- rewarded buttons ----------------------------------------------------------------------

class ButtonTest : public AdsTest {
protected:
    template <class Decoration>
    Decoration* MakeButton(engine::Image*& icon) {
        engine::AwakeBatch batch;
        auto* root = engine::RectTransform::Create("RewardButton");
        root->gameObject()->AddComponent<engine::Image>();
        auto* button = root->gameObject()->AddComponent<engine::Button>();
        button->colors.normalColor = {1, 0.5f, 0.25f, 1};
        auto* iconRect = engine::RectTransform::Create("AdIcon", root);
        icon = iconRect->gameObject()->AddComponent<engine::Image>();
        icon->sprite = "AdIcon";
        icon->color = {1, 1, 1, 1};
        auto* d = root->gameObject()->AddComponent<Decoration>();
        d->adIconImage = icon;
        d->loadingIconColor = {0.2f, 0.2f, 0.2f, 1};
        return d;
    }
    void Click(engine::Component* c) { c->GetComponent<engine::Button>()->onClick.Invoke(); }
};

TEST_F(ButtonTest, RewardedAdButtonShowsTheLoadingIconOnlyAfterItsFirstClick) {
    settings.adLoadingIcon = "AdLoading";
    NoFill(true, true);
    StartUp();
    engine::Image* icon = nullptr;
    auto* b = MakeButton<RewardedAdButton>(icon);
    Seconds(2);
    EXPECT_EQ(icon->sprite, "AdIcon");  // never clicked: left as authored
    EXPECT_FALSE(b->canShowLoadingIcon());
    Click(b);
    Frames(2);
    EXPECT_EQ(icon->sprite, "AdLoading");
    EXPECT_TRUE(b->showingLoadingIcon());
    const float z0 = icon->transform()->localEulerAngles().z;
    Frames(3);
    EXPECT_NE(icon->transform()->localEulerAngles().z, z0);  // it spins
    // The colour block of the button.
    const auto& colors = b->GetComponent<engine::Button>()->colors;
    EXPECT_EQ(colors.highlightedColor, colors.normalColor);
    EXPECT_FLOAT_EQ(colors.pressedColor.a, 0.8f);
    EXPECT_EQ(colors.disabledColor, colors.normalColor);

    // An ad becomes ready: the icon comes back as it was.
    sim.admob.fillRate = 1;
    ApplySim();
    ads->RewardedAdAvailableIfNotDoRequest();
    Seconds(1);
    EXPECT_EQ(icon->sprite, "AdIcon");
    EXPECT_EQ(icon->color, engine::Color(1, 1, 1, 1));
    EXPECT_NEAR(icon->transform()->localEulerAngles().z, 0.f, 1e-3);
}

TEST_F(ButtonTest, WithoutInternetBothDecorationsShowTheLoadingIcon) {
    settings.adLoadingIcon = "AdLoading";
    StartUp();
    engine::Image* icon1 = nullptr;
    engine::Image* icon2 = nullptr;
    auto* rewarded = MakeButton<RewardedAdButton>(icon1);
    auto* qv = MakeButton<QV_RewardedButton>(icon2);
    Frames(1);
    EXPECT_EQ(icon2->sprite, "AdIcon");  // an ad is ready
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    Seconds(3);  // QV checks every 2.5 s from the start
    EXPECT_EQ(icon2->sprite, "AdLoading");
    EXPECT_EQ(icon1->sprite, "AdIcon");
    Click(rewarded);
    Frames(1);
    EXPECT_EQ(icon1->sprite, "AdLoading");
    EXPECT_FLOAT_EQ(qv->GetComponent<engine::Button>()->colors.disabledColor.a, 0.5f);
}

TEST_F(ButtonTest, ChecksPauseAfterARewardedRequest) {
    settings.adLoadingIcon = "AdLoading";
    StartUp();
    engine::Image* icon = nullptr;
    auto* b = MakeButton<RewardedAdButton>(icon);
    Click(b);
    Frames(1);
    ASSERT_EQ(icon->sprite, "AdIcon");
    ads->PauseAdButtonCheck(3);
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    Seconds(2.5);
    EXPECT_EQ(icon->sprite, "AdIcon");  // keeps its last state
    Seconds(1);
    EXPECT_EQ(icon->sprite, "AdLoading");
}

// ---- AddCaller and the test panel ----------------------------------------------------------

TEST_F(AdsTest, AddCallerWithTheBigBannerOnTopLeavesTheBannerAlone) {
    settings.showBannerOnLoad = true;
    StartUp();
    ASSERT_TRUE(AdsManager::BannerIsVisible);
    ads->ShowMrec();  // a MAX MREC gets loaded
    ads->HideMrec();
    Seconds(1);
    engine::Image* background = nullptr;
    AddCaller* caller = nullptr;
    {
        engine::AwakeBatch batch;
        background = engine::RectTransform::Create("BannerBack")
                         ->gameObject()
                         ->AddComponent<engine::Image>();
        auto* go = engine::GameObject::Create("Caller");
        go->SetActive(false);
        caller = go->AddComponent<AddCaller>();
        caller->bannerBackground = background;
        caller->showBigBanner = true;
        caller->BigBannerTopPosition = true;
    }
    caller->gameObject()->SetActive(true);
    EXPECT_TRUE(AdsManager::BannerIsVisible);
    EXPECT_TRUE(background->gameObject()->activeSelf());
    EXPECT_TRUE(AdsManager::MrecIsVisible);
    EXPECT_EQ(settings.applovinMrecPos, sdk::applovin::AdViewPosition::TopCenter);
    caller->gameObject()->SetActive(false);
    EXPECT_FALSE(AdsManager::MrecIsVisible);
    EXPECT_TRUE(AdsManager::BannerIsVisible);

    caller->BigBannerTopPosition = false;
    caller->gameObject()->SetActive(true);
    EXPECT_FALSE(AdsManager::BannerIsVisible);
    EXPECT_FALSE(background->gameObject()->activeSelf());
    EXPECT_EQ(settings.applovinMrecPos, sdk::applovin::AdViewPosition::BottomCenter);
}

TEST_F(AdsTest, TestPanelDrivesTheFacade) {
    StartUp();
    AdTesting* panel = AdTesting::Build();
    EXPECT_EQ(AdTesting::Build(), panel);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    AdTesting::Toggle();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    panel->SwitchToAdmob();
    EXPECT_TRUE(Logged("Switching to Admob"));
    EXPECT_EQ(settings.rewardedAdPriority, AdSdkType::Admob);
    EXPECT_EQ(settings.bannerAdSdkType, AdSdkType::Admob);
    EXPECT_FALSE(settings.useAdmobCollapsableBanner);
    panel->ShowRewarded();
    Frames(1);
    EXPECT_EQ(AdScreen::FullScreen()->network, "AdMob");
    RunUntilNoFullScreen();
    EXPECT_TRUE(Logged("Toast: Rewarded Ad Completed"));
    panel->SwitchToApplovin();
    EXPECT_EQ(settings.interstitialAdPriority, AdSdkType::Applovin);
    ads->adsGapOver = true;
    panel->ShowInterstitial();
    Frames(1);
    EXPECT_EQ(AdScreen::FullScreen()->network, "AppLovin MAX");
    RunUntilNoFullScreen();
    EXPECT_EQ(FirebaseEvents("AdmobInterPlace_Testing"), 1u);
}

}  // namespace
}  // namespace adstest
