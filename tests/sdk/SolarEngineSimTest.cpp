// The simulated SolarEngine: pre-start, start and impression records.
#include <gtest/gtest.h>

#include "sdk/common/EventLog.h"
#include "sdk/common/SimConfig.h"
#include "sdk/solarengine/SolarEngine.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace sdk::solarengine;

// Checks which calls the simulated SolarEngine accepts, with this valid impression as the starting
// point. The order is preInitSeSdk, then initSeSdk with the same key, then trackIAI once the
// configured start delay has passed. Accepted starts and impressions are captured as "init" and
// "impression", and refused calls as "rejected". The validation cases spoil one field of this
// impression at a time, so a refusal can be put down to that field.
AppImpressionAttributes AdmobInterstitial() {
    AppImpressionAttributes a;
    a.ad_platform = "admob";
    a.mediation_platform = "admob";
    a.ad_id = "ca-app-pub-3940256099942544/1033173712";
    a.ad_type = 3;
    a.ad_ecpm = 250;
    a.currency_type = "EUR";
    a.is_rendered = true;
    return a;
}

class SolarEngineSimTest : public ::testing::Test {
protected:
    testsupport::TestEngine engine;
    sdk::EventLogCapture events;
    std::vector<sdk::EventRecord> Of(std::string_view kind) {
        return events.Of("solarengine", kind);
    }
};

TEST_F(SolarEngineSimTest, StartNeedsPreStartWithTheSameKey) {
    Analytics::initSeSdk("key", {});
    ASSERT_EQ(Of("rejected").size(), 1u);
    EXPECT_EQ(Of("rejected")[0].extra["reason"], "preInitSeSdk was not called first");

    Analytics::preInitSeSdk("");
    EXPECT_FALSE(Analytics::IsPreInitialized());
    Analytics::preInitSeSdk("key");
    Analytics::initSeSdk("other", {});
    EXPECT_FALSE(Analytics::IsInitialized());
    // The refused start with another key does not undo the pre-start, so the right key still
    // works.
    Analytics::initSeSdk("key", {});
    EXPECT_TRUE(Analytics::IsInitialized());
    Analytics::initSeSdk("key", {});  // a second start
    EXPECT_EQ(Of("init").size(), 1u);
    // The four are the start without a pre-start, the refused pre-start, the start with the wrong
    // key and the second start.
    EXPECT_EQ(Of("rejected").size(), 4u);
}

TEST_F(SolarEngineSimTest, ImpressionsNeedAStartedSdkAndTheConfiguredDelay) {
    // Set before initSeSdk, since the delay runs from the start call.
    sdk::SimConfig::Current().solarengine.startSeconds = 0.5;
    Analytics::trackIAI(AdmobInterstitial());
    Analytics::preInitSeSdk("key");
    Analytics::initSeSdk("key", {});
    Analytics::trackIAI(AdmobInterstitial());
    EXPECT_TRUE(Of("impression").empty());
    // One impression came before any start and one during the delay; both are refused.
    EXPECT_EQ(Of("rejected").size(), 2u);
    engine.Seconds(0.6);
    Analytics::trackIAI(AdmobInterstitial());
    // Just the last impression counts: the refused ones are not kept and sent once the SDK has
    // started.
    ASSERT_EQ(Of("impression").size(), 1u);
}

TEST_F(SolarEngineSimTest, InjectedStartFailure) {
    sdk::SimConfig::Current().solarengine.failStart = true;
    Analytics::preInitSeSdk("key");
    Analytics::initSeSdk("key", {});
    EXPECT_FALSE(Analytics::IsInitialized());
    // The pre-start succeeds as usual, so the one rejection comes from initSeSdk.
    EXPECT_EQ(Of("rejected").size(), 1u);
}

TEST_F(SolarEngineSimTest, ImpressionRecordFieldsInOrderAndValidation) {
    Analytics::preInitSeSdk("key");
    Analytics::initSeSdk("key", {});
    Analytics::trackIAI(AdmobInterstitial());
    const auto accepted = Of("impression");
    ASSERT_EQ(accepted.size(), 1u);
    std::vector<std::string> names;
    for (const auto& p : accepted[0].params) names.push_back(p.name);
    // Comparing the whole list fixes the order of the fields, which the index 4 for ad_ecpm below
    // depends on.
    EXPECT_EQ(names,
              (std::vector<std::string>{"ad_platform", "mediation_platform", "ad_id", "ad_type",
                                        "ad_ecpm", "currency_type", "is_rendered"}));
    EXPECT_DOUBLE_EQ(std::get<double>(accepted[0].params[4].value), 250.0);

    // spoil is a plain function pointer, so the lambdas in the table must not capture anything.
    struct Case {
        const char* what;
        void (*spoil)(AppImpressionAttributes&);
    } cases[] = {
        {"no platform", [](AppImpressionAttributes& a) { a.ad_platform.clear(); }},
        {"no mediation", [](AppImpressionAttributes& a) { a.mediation_platform.clear(); }},
        {"no ad unit", [](AppImpressionAttributes& a) { a.ad_id.clear(); }},
        {"ad type 11", [](AppImpressionAttributes& a) { a.ad_type = 11; }},
        {"negative ecpm", [](AppImpressionAttributes& a) { a.ad_ecpm = -1; }},
        {"no currency", [](AppImpressionAttributes& a) { a.currency_type.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.Clear();
        // A fresh impression for each case keeps one case's damage out of the next.
        AppImpressionAttributes a = AdmobInterstitial();
        c.spoil(a);
        Analytics::trackIAI(a);
        EXPECT_TRUE(Of("impression").empty());
        EXPECT_EQ(Of("rejected").size(), 1u);
    }
}

}  // namespace
