// The monetisation utilities and the text forms of values.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "monetization/events/AdsManagerLink.h"
#include "monetization/events/EventEnums.h"
#include "monetization/events/Qv_Extensions.h"
#include "tests/support/TestEngine.h"

namespace {

using Monetization::Qv_Extensions;
using Monetization::EventsTracking::EventParams;
using Monetization::EventsTracking::ParamValue;
using Monetization::EventsTracking::ValueText;

// Preferences are opened in memory before each test, so values written by one test are not seen by
// the next. The settings object has no effect on its own; the logging test points AdsManagerLink
// at it.
class QvExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::PlayerPrefs::OpenInMemory(); }
    testsupport::TestEngine engine;
    Monetization::AdsManagement::AdsSetting settings;
};

// Megabytes are divided by 1024 and the result goes up to the next tenth: 3800 / 1024 is about
// 3.71 and gives 3.8, where rounding to the nearest would give 3.7. Exact sizes such as 2048 stay
// as they are, and 921 (about 0.899) gives 0.9.
TEST_F(QvExtensionsTest, RamSizeRoundsUpToATenthOfAGigabyte) {
    const struct {
        int mb;
        float gb;
    } cases[] = {{2048, 2.0f}, {3800, 3.8f}, {1900, 1.9f}, {2000, 2.0f},
                 {1024, 1.0f}, {2150, 2.1f}, {921, 0.9f}};
    for (const auto& c : cases) {
        engine::SystemInfo::SetSystemMemorySizeOverride(c.mb);
        EXPECT_FLOAT_EQ(Qv_Extensions::RamSize(), c.gb) << c.mb << " MB";
    }
    // The override is static and would outlive this test. The loop uses EXPECT, not ASSERT, so a
    // wrong size still reaches this line.
    engine::SystemInfo::ClearSystemMemorySizeOverride();
}

// Both letter helpers change the first character alone, which is why the inner capital of AppOpen
// survives, and an empty string passes through unchanged.
TEST_F(QvExtensionsTest, TextHelpers) {
    EXPECT_EQ(Qv_Extensions::FirstLetterSmall("AppOpen"), "appOpen");
    EXPECT_EQ(Qv_Extensions::FirstLetterCapital("rewardedAd"), "RewardedAd");
    EXPECT_EQ(Qv_Extensions::FirstLetterSmall("none"), "none");
    EXPECT_EQ(Qv_Extensions::FirstLetterCapital(""), "");

    EXPECT_EQ(Qv_Extensions::DictionaryToString({}), "{}");
    EXPECT_EQ(
        Qv_Extensions::DictionaryToString({{"ProgType", std::string("Start")}, {"LevelNumber", 7}}),
        "{ProgType : Start, LevelNumber : 7}");
    // The trailing trim also eats the last value's own spaces and commas.
    EXPECT_EQ(Qv_Extensions::DictionaryToString(
                  {{"a", std::string("x  ")}, {"b", std::string("y, ,  ")}}),
              "{a : x  , b : y}");
    // A null has empty text, so the trailing trim also takes the space after the colon.
    EXPECT_EQ(Qv_Extensions::DictionaryToString({{"missing", std::monostate{}}}), "{missing :}");
}

// Floats and doubles are formatted by separate rules. A float changes to exponent form by 1e7
// while 1234567 is still plain; a double keeps all fifteen digits of 123456789012345 and changes
// at 1e15. Small values change between 0.0001 and 0.00001, and exponents have a sign and at least
// two digits. Booleans are written with a capital letter.
TEST_F(QvExtensionsTest, ValueTextTable) {
    const struct {
        ParamValue value;
        const char* text;
    } cases[] = {
        {7, "7"},
        {-3, "-3"},
        {int64_t{1} << 40, "1099511627776"},
        {true, "True"},
        {false, "False"},
        {std::string("main"), "main"},
        {std::monostate{}, ""},
        {0.25, "0.25"},
        {2.0, "2"},
        {100000.0, "100000"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {-1.5, "-1.5"},
        {0.1f, "0.1"},
        {1e7f, "1E+07"},
        {1234567.f, "1234567"},
        // A micro-unit revenue computed in 32-bit floats and widened keeps its float digits.
        {static_cast<double>(1500.f / 1000000.f), "0.001500000013038516"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueText(c.value), c.text);
}

TEST_F(QvExtensionsTest, EnumIndexIsThePositionAmongMembers) {
    using namespace Monetization::EventsTracking;
    EXPECT_EQ(Qv_Extensions::EnumIndex(AdType::AppOpen), 4);
    EXPECT_EQ(Qv_Extensions::EnumIndex(TutorialStepType::AdInterstitialShown), 9);
    EXPECT_EQ(Qv_Extensions::EnumIndex(GameItemPurchaseSources::Cash), 1);
    // A number that matches no member gives -1 instead of a position.
    EXPECT_EQ(Qv_Extensions::EnumIndex(static_cast<AdType>(42)), -1);
    // Members with gaps: the position, not the value.
    EXPECT_EQ(Qv_Extensions::EnumIndex(Monetization::AdsManagement::PaidEventsSDKs::SolarEngine),
              1);
}

// Asking changes the answer: the first call returns false and leaves a mark in the preferences,
// and later calls find it. The store is a real file here so that the mark can be read back after
// closing and reopening.
TEST_F(QvExtensionsTest, ShowAppOpenAfterwardsIsFalseOnlyTheFirstTimeOnAnInstall) {
    testsupport::TempDir dir;
    engine::PlayerPrefs::Open(dir.File("prefs.db"));
    EXPECT_FALSE(Qv_Extensions::ShowAppOpenAfterwards());
    EXPECT_TRUE(Qv_Extensions::ShowAppOpenAfterwards());
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir.File("prefs.db"));  // a restart
    EXPECT_TRUE(Qv_Extensions::ShowAppOpenAfterwards());
    // Moves the preferences off the file before the temporary directory goes out of scope.
    engine::PlayerPrefs::OpenInMemory();
}

// One setter call has two effects, the stored preference and the call through the AdsManagerLink
// hook. The getter is then checked against the preference.
TEST_F(QvExtensionsTest, AdsRemovedReadsAndWritesThePreferenceAndTheFacadeFlag) {
    EXPECT_FALSE(Qv_Extensions::AdsRemoved());
    bool facadeFlag = false;
    Monetization::AdsManagerLink::setAdsRemoved = [&](bool v) { facadeFlag = v; };
    Qv_Extensions::SetAdsRemoved(true);
    EXPECT_TRUE(facadeFlag);
    EXPECT_TRUE(Qv_Extensions::AdsRemoved());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AdsRemoved"), 1);
    Qv_Extensions::SetAdsRemoved(false);
    EXPECT_FALSE(Qv_Extensions::AdsRemoved());
    // Written past the setter, so the getter is tested on a value that SetAdsRemoved does not
    // produce here. A check for non-zero would wrongly report 2 as removed.
    engine::PlayerPrefs::SetInt("AdsRemoved", 2);
    EXPECT_FALSE(Qv_Extensions::AdsRemoved()) << "only 1 means removed";
}

TEST_F(QvExtensionsTest, AdmobTestUnits) {
    EXPECT_EQ(Qv_Extensions::GetAdmobTestID(AdType::Banner),
              "ca-app-pub-3940256099942544/6300978111");
    // Mrec shares the banner's test unit, so equal ids in these two checks are intended.
    EXPECT_EQ(Qv_Extensions::GetAdmobTestID(AdType::Mrec),
              "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(Qv_Extensions::GetAdmobTestID(AdType::Interstitial),
              "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(Qv_Extensions::GetAdmobTestID(AdType::Rewarded),
              "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(Qv_Extensions::GetAdmobTestID(AdType::AppOpen),
              "ca-app-pub-3940256099942544/3419835294");
    EXPECT_EQ(Qv_Extensions::GetAdmobTestID(AdType::NativeAd),
              "ca-app-pub-3940256099942544/2247696110");
    // A type without a test unit yields an empty string, so callers have to expect one.
    EXPECT_EQ(Qv_Extensions::GetAdmobTestID(static_cast<AdType>(9)), "");
}

// Without live settings nothing is logged, errors included, and debugLogs switched off has the
// same effect even with toasts on. Toasts add a second info line after the plain one, prefixed
// with "Toast: "; errors get no toast line.
TEST_F(QvExtensionsTest, LoggingFollowsTheAdsSettingsSwitches) {
    const struct {
        bool live, debugLogs, toast;
        std::vector<std::string> info, error;
    } cases[] = {
        {false, true, true, {}, {}},
        {true, false, true, {}, {}},
        {true, true, false, {"AdsManager: ShowBanner Called"}, {"Already in a rewarded ad"}},
        {true,
         true,
         true,
         {"AdsManager: ShowBanner Called", "Toast: AdsManager: ShowBanner Called"},
         {"Already in a rewarded ad"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.live << c.debugLogs << c.toast);
        settings.debugLogs = c.debugLogs;
        settings.showDebugOnToast = c.toast;
        Monetization::AdsManagerLink::settings = c.live ? &settings : nullptr;
        // A new capture for each case keeps the lines of earlier cases out of the comparison.
        engine::LogCapture log;
        Qv_Extensions::LogDebug("AdsManager: ShowBanner Called");
        Qv_Extensions::LogError("Already in a rewarded ad");
        EXPECT_EQ(log.Texts(engine::LogLevel::Info), c.info);
        EXPECT_EQ(log.Texts(engine::LogLevel::Error), c.error);
    }
}

TEST_F(QvExtensionsTest, InternetFollowsThePlatform) {
    EXPECT_TRUE(Qv_Extensions::InternetAvailable());
    engine::Application::SetInternetReachability(
        engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    // Carrier data counts as being online; NotReachable is the state that turns the answer to
    // false.
    EXPECT_TRUE(Qv_Extensions::InternetAvailable());
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(Qv_Extensions::InternetAvailable());
}

}  // namespace
