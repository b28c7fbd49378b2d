// The ads settings record: defaults, the authored file, validation and the priority override.
#include <gtest/gtest.h>

#include <cstdlib>

#include "monetization/settings/AdsSetting.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Monetization::AdsManagement;

// Checks how an AdsSetting gets its values: from its defaults, from JSON text through
// ParseAdsSetting and from a file through LoadAdsSetting. Both functions fill the record passed to
// them and return a result with an ok flag and a list of errors, each starting with the file name
// given. Input with an error leaves the record as it was, so the tests look at the record as well
// as at the messages. The SDK key is the exception among the fields, as it comes from the
// environment and not from the file.
TEST(AdsSettingTest, DefaultsOfAFreshRecord) {
    const AdsSetting s;
    EXPECT_EQ(s.maxSDKKey, "");
    EXPECT_EQ(s.admobBannerSize, BannerWidth::Full);
    EXPECT_EQ(s.admobBannerPos, sdk::admob::AdPosition::Bottom);
    EXPECT_EQ(s.admobMrecPos, sdk::admob::AdPosition::BottomLeft);
    EXPECT_EQ(s.applovinBannerPos, sdk::applovin::BannerPosition::BottomCenter);
    EXPECT_EQ(s.applovinMrecPos, sdk::applovin::AdViewPosition::BottomCenter);
    EXPECT_FLOAT_EQ(s.screenRectPointX, 0.5f);
    EXPECT_FLOAT_EQ(s.screenRectPointY, 1.0f);
    EXPECT_EQ(s.interstitialGap, 0);
    EXPECT_FLOAT_EQ(s.AdsCheckingTime, 4.f);
    EXPECT_TRUE(s.AllowtoCheckRewardedad);
    EXPECT_FALSE(s.debugLogs);
    EXPECT_EQ(s.bannerAdSdkType, AdSdkType::Applovin);
    EXPECT_EQ(s.rewardedAdPriority, AdSdkType::Applovin);
    EXPECT_EQ(s.debugGeography, sdk::ump::DebugGeography::Disabled);
    EXPECT_EQ(s.eventsSdkType, Monetization::EventsTracking::SDKType::None);
    // The event catalogue tests store cash, level, music and haptics in PlayerPrefs under these
    // same strings, so a renamed default has to be changed there too.
    EXPECT_EQ(s.userCashPref, "UserCash");
    EXPECT_EQ(s.soundSettingsPref, "SoundToggle");
    EXPECT_EQ(s.musicSettingPref, "MusicToggle");
    EXPECT_EQ(s.hapticSettingPref, "HapticsToggle");
    EXPECT_EQ(s.userLevPref, "Level");
    EXPECT_FALSE(s.UseSolarEngine);
}

TEST(AdsSettingTest, OverrideAllPrioritiesLeavesTheCollapsibleSwitch) {
    AdsSetting s;
    // Switched on beforehand, because only a set flag can show that the override does not clear
    // it.
    s.useAdmobCollapsableBanner = true;
    s.OverrideAllPrioritiesTo(AdSdkType::Admob);
    EXPECT_EQ(s.bannerAdSdkType, AdSdkType::Admob);
    EXPECT_EQ(s.mrecAdSdkType, AdSdkType::Admob);
    EXPECT_EQ(s.interstitialAdPriority, AdSdkType::Admob);
    EXPECT_EQ(s.rewardedAdPriority, AdSdkType::Admob);
    EXPECT_TRUE(s.useAdmobCollapsableBanner);
}

TEST(AdsSettingTest, AuthoredFileLoads) {
    AdsSetting s;
    // Reads the real settings file from the source tree, so an edit that breaks it fails here with
    // its errors printed.
    const auto r = LoadAdsSetting(testsupport::SourceDir() + "/data/ads_settings.json", s);
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    EXPECT_FALSE(s.bannerIds.empty());
    EXPECT_EQ(s.userLevPref, "Level");
}

TEST(AdsSettingTest, ValuesByNumberOrNameAndMissingFieldsKeepDefaults) {
    AdsSetting s;
    // An enum field takes either its number or its name: 0 gives Top and "TopCenter" gives
    // TopCenter. The "_comment" key passes without an error, unlike the misspelt "debugLog" in the
    // next test.
    const auto r = ParseAdsSetting(
        R"({"admobBannerPos": 0, "applovinMrecPos": "TopCenter", "interstitialGap": 15,
            "rewardedIds": ["a", "b"], "debugGeography": 1, "eventsSdkType": "GameAnalytics",
            "screenRectPointY": 0.25, "_comment": "ignored"})",
        "x.json", s);
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(s.admobBannerPos, sdk::admob::AdPosition::Top);
    EXPECT_EQ(s.applovinMrecPos, sdk::applovin::AdViewPosition::TopCenter);
    EXPECT_EQ(s.interstitialGap, 15);
    EXPECT_EQ(s.rewardedIds, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.debugGeography, sdk::ump::DebugGeography::EEA);
    EXPECT_EQ(s.eventsSdkType, Monetization::EventsTracking::SDKType::GameAnalytics);
    EXPECT_FLOAT_EQ(s.screenRectPointY, 0.25f);
    // This field is not in the text, so it keeps the default instead of being reset.
    EXPECT_EQ(s.admobMrecPos, sdk::admob::AdPosition::BottomLeft);
}

TEST(AdsSettingTest, EveryProblemIsListedAndTheRecordIsUntouched) {
    AdsSetting s;
    // 33 differs from the default of 0, so the last check can tell an untouched record from one
    // that was reset.
    s.interstitialGap = 33;
    // Each field breaks a different rule. 3000000000 is a valid JSON integer but exceeds
    // 2147483647, and the 1 for testAds is not taken as true.
    const auto r = ParseAdsSetting(
        R"({"interstitialGap": "ten", "admobBannerPos": 7, "bannerAdSdkType": "Max",
            "bannerIds": ["a", 3], "debugLog": true, "IdleAdTime": 3000000000, "testAds": 1})",
        "ads.json", s);
    EXPECT_FALSE(r.ok);
    // Parsing goes on after the first problem and lists the errors in the order of the text. The
    // part after the file name is the path to the value, with array positions counted from 0, so
    // /bannerIds/1 is the 3.
    const std::vector<std::string> expected = {
        "ads.json: /interstitialGap: expected an integer, found string",
        "ads.json: /admobBannerPos: unknown value 7 (expected Top 0, Bottom 1, TopLeft 2, TopRight "
        "3, "
        "BottomLeft 4, BottomRight 5, Center 6)",
        "ads.json: /bannerAdSdkType: unknown value \"Max\" (expected Applovin 0, Admob 1)",
        "ads.json: /bannerIds/1: expected a string, found number",
        "ads.json: /debugLog: unknown field",
        "ads.json: /IdleAdTime: integer out of the 32-bit range",
        "ads.json: /testAds: expected a boolean, found number",
    };
    EXPECT_EQ(r.errors, expected);
    EXPECT_EQ(s.interstitialGap, 33);
}

TEST(AdsSettingTest, TheSdkKeyNeverAppearsInMessagesAndCanComeFromTheEnvironment) {
    AdsSetting s;
    const std::string key = "SECRET-KEY-123456";
    // The text breaks off inside "true", just after the key. A parser message that quotes the
    // input near the error would show the key, which the search below would find.
    auto r = ParseAdsSetting("{\"maxSDKKey\": \"" + key + "\", \"testAds\": tru", "ads.json", s);
    EXPECT_FALSE(r.ok);
    for (const auto& e : r.errors) EXPECT_EQ(e.find("SECRET"), std::string::npos) << e;
    // A wrong type is reported by the type names alone, never by the value.
    r = ParseAdsSetting("{\"maxSDKKey\": 5}", "ads.json", s);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "ads.json: /maxSDKKey: expected a string, found number");

    // A key written into the file is refused, without quoting it; the empty one is the rule.
    r = ParseAdsSetting("{\"maxSDKKey\": \"" + key + "\"}", "ads.json", s);
    ASSERT_EQ(r.errors, std::vector<std::string>{"ads.json: /maxSDKKey: the SDK key is not kept "
                                                 "in this file; set MORPHWAY_MAX_SDK_KEY instead"});
    EXPECT_EQ(s.maxSDKKey, "");

    ::setenv("MORPHWAY_MAX_SDK_KEY", "from-env", 1);
    r = ParseAdsSetting(R"({"maxSDKKey": ""})", "ads.json", s);
    ::unsetenv("MORPHWAY_MAX_SDK_KEY");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(s.maxSDKKey, "from-env");
}

// Values of the right type that a running game cannot use: negative times (an idle ad every
// frame, a re-check every frame) and empty preference keys (cash and level read from "").
TEST(AdsSettingTest, NegativeTimesAndEmptyPreferenceKeysAreRefused) {
    struct Case {
        const char* json;
        const char* error;  // nullptr: accepted
    };
    // Zero is the edge: it is accepted for all three times, while -0.5 is already refused.
    const Case cases[] = {
        {R"({"interstitialGap": -5})",
         "ads.json: /interstitialGap: a time in seconds cannot be negative"},
        {R"({"IdleAdTime": -1})", "ads.json: /IdleAdTime: a time in seconds cannot be negative"},
        {R"({"AdsCheckingTime": -0.5})",
         "ads.json: /AdsCheckingTime: a time in seconds cannot be negative"},
        {R"({"userCashPref": ""})", "ads.json: /userCashPref: a preference key cannot be empty"},
        {R"({"userLevPref": ""})", "ads.json: /userLevPref: a preference key cannot be empty"},
        {R"({"interstitialGap": 0, "IdleAdTime": 0, "AdsCheckingTime": 0})", nullptr},
        {R"({"userCashPref": "Cash"})", nullptr},
    };
    // A new record for each case keeps an accepted value, such as the "Cash" key, from reaching
    // the next one.
    for (const Case& c : cases) {
        AdsSetting s;
        const auto r = ParseAdsSetting(c.json, "ads.json", s);
        if (c.error) {
            // Comparing the whole list also shows that one bad value gives exactly one error.
            EXPECT_EQ(r.errors, std::vector<std::string>{c.error}) << c.json;
            EXPECT_EQ(s.userCashPref, "UserCash") << c.json;  // the record is untouched
        } else {
            EXPECT_TRUE(r.ok) << c.json << ": " << (r.errors.empty() ? "" : r.errors[0]);
        }
    }
}

TEST(AdsSettingTest, MissingFileAndBrokenJson) {
    AdsSetting s;
    auto r = LoadAdsSetting("/nonexistent/ads.json", s);
    // A missing file comes back as an ordinary error, without a field path because no field was
    // reached.
    ASSERT_EQ(r.errors, std::vector<std::string>{"/nonexistent/ads.json: does not exist"});
    r = ParseAdsSetting("[]", "ads.json", s);
    // The text is well-formed JSON with the wrong type at the top. The path of the top value is
    // empty, which is why nothing stands between the two colons.
    ASSERT_EQ(r.errors, std::vector<std::string>{"ads.json: : expected an object, found array"});
}

}  // namespace
