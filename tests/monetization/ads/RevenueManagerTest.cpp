// Paid impressions become the tracker's Complete status, a Firebase ad revenue event and a
// SolarEngine impression record.
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "monetization/ads/RevenueManager.h"
#include "monetization/events/FirebaseManager.h"
#include "tests/monetization/ads/AdsFixture.h"

namespace adstest {
namespace {

using Monetization::AdsManagement::RevenueManager;

// Feeds hand-built paid values to the revenue reporting calls and reads back what each back-end
// recorded. BackendsUp comes first in these tests: it starts the wanted back-ends and then empties
// the captures, so a count made through Only covers the test's own calls. One reporting call
// serves Firebase and the tracker, and its _SE partner serves SolarEngine, so a test makes both
// when it checks both. The last test makes neither call and lets a simulated interstitial produce
// the paid event.
class RevenueTest : public AdsTest {
protected:
    // Reachability is set after the base SetUp so that this value is the one that stands; a test
    // that needs the network turns it on itself.
    void SetUp() override {
        AdsTest::SetUp();
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    }
    // Firebase and SolarEngine up (the ads start-up would start them), no ad traffic.
    void BackendsUp(bool firebase = true) {
        // The ads objects, and the tracker used below, have to exist before any back-end is
        // started.
        CreateAds();
        Frames(1);
        if (firebase) {
            // The network is reachable only for the half second in which Firebase starts, then
            // goes off again so that no ad loads mix with the test's records.
            engine::Application::SetInternetReachability(
                engine::NetworkReachability::ReachableViaLocalAreaNetwork);
            Monetization::AdsManagement::FirebaseManager::InitFirebase();
            Seconds(0.5);
            engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        }
        tracker->InitSolarEngine();
        Frames(1);
        // Start-up may leave records of its own; without this, Only could count them too.
        ClearCaptures();
    }
    // The count check is non-fatal, since a function that returns a value cannot use ASSERT. With
    // no match it hands back an empty record, so the caller's checks fail instead of reading the
    // front of an empty vector.
    sdk::EventRecord Only(std::string_view backend, std::string_view kind, std::string_view name) {
        auto r = Records(backend, kind, name);
        EXPECT_EQ(r.size(), 1u) << backend << " " << kind << " " << name;
        return r.empty() ? sdk::EventRecord{} : r.front();
    }
};

TEST_F(RevenueTest, AdmobMicrosInEuros) {
    BackendsUp();
    // The value is in millionths of the currency: 250000 / 1000000 = 0.25 euros.
    const sdk::admob::AdValue value{250000, "EUR"};
    const AdmobImpressionData data(kInter, AdType::Interstitial);
    RevenueManager::ReportRevenue_Admob(value, data);
    RevenueManager::ReportRevenue_AdMob_SE(value, SEAdType::Interstitial_Ads, data);

    const auto fb = Only("firebase", "event", "ad_impression");
    std::vector<std::string> names;
    for (const auto& p : fb.params) names.push_back(p.name);
    // Comparing the whole list fixes the order of the parameters and also catches an added one.
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                               "ad_format", "value", "currency"}));
    EXPECT_EQ(Param(fb, "ad_platform"), "Admob");
    EXPECT_EQ(Param(fb, "ad_source"), "Simple Admob");
    EXPECT_EQ(Param(fb, "ad_unit_name"), kInter);
    EXPECT_EQ(Param(fb, "ad_format"), "Admob_Interstitial");
    EXPECT_DOUBLE_EQ(NumberParam(fb, "value"), 0.25);
    EXPECT_EQ(Param(fb, "currency"), "EUR");

    const auto complete = Only("firebase", "event", "adImpression_Complete");
    EXPECT_DOUBLE_EQ(NumberParam(complete, "revenue"), 0.25);
    EXPECT_EQ(Param(complete, "network"), "Simple_Admob");
    // The Complete status also brings one adShown event, because the impression data carries an ad
    // unit.
    EXPECT_EQ(FirebaseEvents("adShown"), 1u);

    const auto se = Only("solarengine", "impression", "admob");
    EXPECT_EQ(Param(se, "mediation_platform"), "admob");
    EXPECT_EQ(Param(se, "ad_id"), kInter);
    // eCPM is the revenue per thousand impressions: 0.25 * 1000 = 250.
    EXPECT_DOUBLE_EQ(NumberParam(se, "ad_ecpm"), 250.0);
    EXPECT_EQ(Param(se, "currency_type"), "EUR");
    EXPECT_EQ(NumberParam(se, "ad_type"), 3);
}

TEST_F(RevenueTest, AdmobRevenueKeepsItsThirtyTwoBitRounding) {
    BackendsUp();
    RevenueManager::ReportRevenue_Admob({1500, "USD"},
                                        AdmobImpressionData(kBanner, AdType::Banner));
    // The division is done in float and only then widened. 0.0015 has no exact float form, so the
    // result differs from the double 0.0015; 0.25 is exact in both types and could not show this.
    const double expected = static_cast<double>(1500.0f / 1000000.0f);
    // Guards the test itself: if both values were equal, the check below would pass for either
    // kind of arithmetic.
    ASSERT_NE(expected, 0.0015);
    EXPECT_EQ(NumberParam(Only("firebase", "event", "ad_impression"), "value"), expected);
}

TEST_F(RevenueTest, MaxDollars) {
    BackendsUp();
    sdk::applovin::MaxSdkBase::AdInfo info;
    info.AdUnitIdentifier = kMaxRewarded;
    info.NetworkName = "AppLovin";
    // MAX gives its revenue in whole dollars, so 0.002 passes through unscaled, and the eCPM
    // becomes 0.002 * 1000 = 2.
    info.Revenue = 0.002;
    RevenueManager::ReportRevenue_Applovin(info, AdType::Rewarded);
    RevenueManager::ReportRevenue_Applovin_SE(info, SEAdType::Rewarded_Video_Ads);
    const auto fb = Only("firebase", "event", "ad_impression");
    EXPECT_EQ(Param(fb, "ad_platform"), "AppLovin");
    EXPECT_EQ(Param(fb, "ad_source"), "AppLovin");
    EXPECT_EQ(Param(fb, "ad_unit_name"), kMaxRewarded);
    EXPECT_EQ(Param(fb, "ad_format"), "Applovin_Rewarded");
    EXPECT_DOUBLE_EQ(NumberParam(fb, "value"), 0.002);
    EXPECT_EQ(Param(fb, "currency"), "USD");
    // SolarEngine's record is named after the network that filled the ad, while the mediation
    // platform is reported separately as "max".
    const auto se = Only("solarengine", "impression", "AppLovin");
    EXPECT_EQ(Param(se, "mediation_platform"), "max");
    EXPECT_DOUBLE_EQ(NumberParam(se, "ad_ecpm"), 2.0);
    EXPECT_EQ(Param(se, "currency_type"), "USD");
    EXPECT_EQ(NumberParam(se, "ad_type"), 1);
}

TEST_F(RevenueTest, AppOpenReachesSolarEngineAsOther) {
    BackendsUp();
    RevenueManager::ReportRevenue_AdMob_SE({3000, "USD"}, SEAdType::Other,
                                           AdmobImpressionData(kAppOpen, AdType::AppOpen));
    EXPECT_EQ(NumberParam(Only("solarengine", "impression", "admob"), "ad_type"), 0);
}

TEST_F(RevenueTest, WithoutFirebaseTheCompleteStatusIsStillReported) {
    BackendsUp(false);
    RevenueManager::ReportRevenue_Admob({250000, "EUR"},
                                        AdmobImpressionData(kInter, AdType::Interstitial));
    // Firebase was never started, so its own revenue event is dropped, yet GameAnalytics still
    // gets the Complete status and the ad counter moves to 1.
    EXPECT_EQ(Records("firebase", "event", "ad_impression").size(), 0u);
    EXPECT_EQ(Count("gameanalytics", "design", "adImpression_Complete"), 1u);
    EXPECT_EQ(tracker->adCount(), 1);
}

TEST_F(RevenueTest, WithoutSolarEngineNothingGoesThere) {
    // Must be set before BackendsUp, which calls InitSolarEngine regardless of this setting.
    settings.UseSolarEngine = false;
    BackendsUp();
    RevenueManager::ReportRevenue_AdMob_SE({250000, "EUR"}, SEAdType::Interstitial_Ads,
                                           AdmobImpressionData(kInter, AdType::Interstitial));
    EXPECT_TRUE(Records("solarengine").empty());
}

// End to end: a shown ad's paid event reaches all three with the value the network paid.
TEST_F(RevenueTest, PaidImpressionsOfShownAdsAreReported) {
    // Undoes the offline state from SetUp; the start-up below has to load ads.
    engine::Application::SetInternetReachability(
        engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    sim.admob.paid["interstitial"] = 250000;
    sim.admob.currency = "EUR";
    // Changes to sim take effect only once applied, so this comes before StartUp.
    ApplySim();
    // Puts AdMob first, so the interstitial shown is the one whose paid value was set above.
    settings.interstitialAdPriority = AdSdkType::Admob;
    StartUp();
    ClearCaptures();
    ads->adsGapOver = true;
    ads->PlayInterstitialAd("retry");
    // The records are read only after the ad has left the screen.
    RunUntilNoFullScreen();
    const auto fb = Only("firebase", "event", "ad_impression");
    EXPECT_DOUBLE_EQ(NumberParam(fb, "value"), 0.25);
    EXPECT_EQ(Param(fb, "currency"), "EUR");
    // The simulated network's own record confirms that one impression took place, apart from what
    // the reporting code claims.
    EXPECT_EQ(Count("adnetwork", "impression", "admob/interstitial"), 1u);
    EXPECT_DOUBLE_EQ(NumberParam(Only("solarengine", "impression", "admob"), "ad_ecpm"), 250.0);
}

}  // namespace
}  // namespace adstest
