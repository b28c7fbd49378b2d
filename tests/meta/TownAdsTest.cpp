// The town's ad calls through the real facade over the simulated networks: the idle
// interstitial held off while the walker stands on a pad, and the interstitials of the visit
// end ("Meta_End" at once, "LoadNext_" with the switch to the loader).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "meta/Meta_PlayerController.h"
#include "meta/UnlockStall.h"
#include "meta/idleManager.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/settings/AdsSetting.h"
#include "sdk/common/EventLog.h"
#include "tests/meta/MetaFixture.h"

namespace {

using metatest::MetaTest;
using Monetization::AdsManagement::AdsManager;

// Watches the ad calls through a captured event log. Tests call EnableAds before they use Ads,
// since the facade object is created there.
class TownAdsTest : public MetaTest {
protected:
    static AdsManager* Ads() { return AdsManager::Instance; }
    // Sets both the timer and the flag to the state after the gap, so the next interstitial
    // request goes through without simulating the wait.
    static void EndGap() {
        Ads()->adGapTimer = -1.f;
        Ads()->adsGapOver = true;
    }
    bool Sent(const std::string& name) const {
        const auto r = log.Of("firebase", "event");
        return std::any_of(r.begin(), r.end(),
                           [&](const sdk::EventRecord& e) { return e.name == name; });
    }
    // Lists every captured record with its time, as the message of a failed check, so that a
    // missing event can be compared with what was sent instead.
    std::string Names() const {
        std::string out;
        for (const auto& e : log.Records())
            out += " " + e.backend + ":" + e.kind + ":" + e.name + "@" + std::to_string(e.t);
        return out;
    }
    sdk::EventLogCapture log;
};

TEST_F(TownAdsTest, TheTownStartsWithTheBannerShownAndTheLoadersMrecHidden) {
    ASSERT_TRUE(EnableAds());
    // The loader's loading screen leaves its MREC up, with the banner down.
    Ads()->HideBanner();
    Ads()->ShowMrec();
    // Showing is not immediate, so the loop allows up to 200 steps, or 4 s, and ends as soon as
    // the flag turns.
    for (int i = 0; i < 200 && !AdsManager::MrecIsVisible; ++i) Steps(1);
    ASSERT_TRUE(AdsManager::MrecIsVisible);
    ASSERT_FALSE(AdsManager::BannerIsVisible);
    idleManager* m = Manager(Stall("Bakery", 200, {0.f, 0.f, 0.f}));
    // Manager returns its object switched off. Activating it only now lets the town start with the
    // MREC already up, as it is when coming from the loader.
    m->gameObject()->SetActive(true);
    Steps(1);
    EXPECT_FALSE(AdsManager::MrecIsVisible);
    for (int i = 0; i < 200 && !AdsManager::BannerIsVisible; ++i) Steps(1);
    EXPECT_TRUE(AdsManager::BannerIsVisible);
}

TEST_F(TownAdsTest, StandingOnAStallHoldsTheIdleInterstitialOff) {
    ASSERT_TRUE(EnableAds());
    engine::PlayerPrefs::SetInt("UserCash", 1000);
    UnlockStall* s = Stall("Bakery", 500, {0.f, 0.f, 0.f});
    Meta_PlayerController* w = Walker({0.f, 0.f, 20.f});
    // Switched on by hand first, so the check on the pad sees it go off and the check after
    // leaving sees it restored.
    Ads()->adsSettings->PlayIdleInterstital = true;
    Steps(1);
    w->transform()->SetPosition({0.f, 0.f, 0.f});
    Steps(3);
    ASSERT_TRUE(s->IsEnter);
    EXPECT_FALSE(Ads()->adsSettings->PlayIdleInterstital);
    w->transform()->SetPosition({0.f, 0.f, 20.f});
    Steps(2);
    EXPECT_TRUE(Ads()->adsSettings->PlayIdleInterstital);
}

// The first step after the call must already have sent the visit end's request but not the one for
// the loader. The loader scene is registered up front because the visit ends by switching to it.
TEST_F(TownAdsTest, TheVisitEndRequestsMetaEndAtOnceAndLoadNextWithTheLoader) {
    ASSERT_TRUE(EnableAds());
    engine::SceneManager::Register(0, "Loader", [](engine::Scene&) {});
    Walker({0.f, 0.f, 20.f});
    idleManager* mgr = engine::GameObject::Create("idleManager")->AddComponent<idleManager>();
    Steps(1);
    // Each request is seen when the gap lets it through: first the visit end's own ...
    EndGap();
    mgr->PlayerCompleteMeta(false);
    Steps(1);
    EXPECT_TRUE(Sent("AdmobInterPlace_Meta_End")) << Names();
    EXPECT_FALSE(Sent("AdmobInterPlace_LoadNext_"));
    WaitForAdToClose();
    // 0.6 s is 30 steps, enough for the switch that follows the closed ad.
    Seconds(0.6);
    EXPECT_EQ(te->engine().activeScene().buildIndex(), 0);
}

// Calls the scene change directly, without a visit end before it, so the gap ended here is used by
// the loader's own request.
TEST_F(TownAdsTest, LeavingForTheLoaderRequestsLoadNext) {
    ASSERT_TRUE(EnableAds());
    engine::SceneManager::Register(0, "Loader", [](engine::Scene&) {});
    idleManager* mgr = engine::GameObject::Create("idleManager")->AddComponent<idleManager>();
    Steps(1);
    EndGap();
    mgr->LoadNextScene();
    Steps(2);
    EXPECT_EQ(te->engine().activeScene().buildIndex(), 0);
    EXPECT_TRUE(Sent("AdmobInterPlace_LoadNext_")) << Names();
}

}  // namespace
