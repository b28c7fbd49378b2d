// Device and screen state: memory size (measured, parsed, overridden), reachability, screen
// geometry, vibration, and that a static reset gives every one of them back its start value.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/Vibration.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace engine;

// These tests drive the engine's process-wide device, screen, application and vibration state
// through its static setters and read it back through the getters. That state outlives a single
// test, so the fixture resets it before and after each one, and a test may rely on the start
// values. Refused input is checked from two sides: the captured log gains one line per bad call,
// and the value set earlier still stands. Several tests clear the log just before the calls they
// count, so that earlier lines do not disturb the number.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { StaticReset::ResetAll(); }
    void TearDown() override { StaticReset::ResetAll(); }
    LogCapture log_;
};

// Kilobytes are divided by 1024 and rounded to the nearest megabyte: 3891200 / 1024 = 3800, while
// 1536 kB is 1.5 and gives 2, and 1535 kB falls just short of that and gives 1. Whatever cannot be
// read as a positive number of kB gives -1.
TEST_F(PlatformTest, MemInfoParsing) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        const char* contents;
        int expected;
    };
    const Case cases[] = {
        {"2 GB", "MemTotal:        2097152 kB\nMemFree:  1000 kB\n", 2048},
        {"not first line", "Foo: 1 kB\nMemTotal: 3891200 kB\n", 3800},
        {"rounds to nearest", "MemTotal: 1536 kB\n", 2},
        {"rounds down", "MemTotal: 1535 kB\n", 1},
        {"missing", "MemFree: 1000 kB\n", -1},
        {"not a number", "MemTotal: lots kB\n", -1},
        {"negative", "MemTotal: -5 kB\n", -1},
        {"zero", "MemTotal: 0 kB\n", -1},
        {"wrong unit", "MemTotal: 2097152 MB\n", -1},
        {"overflow", "MemTotal: 99999999999999999999999 kB\n", -1},
        {"empty", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("meminfo");
        // Each case reuses the same path, so the old contents must be truncated. The temporary
        // stream is destroyed at the end of this statement, which flushes and closes the file
        // before it is parsed.
        std::ofstream(path, std::ios::trunc) << c.contents;
        EXPECT_EQ(SystemInfo::ReadMemInfoMegabytes(path), c.expected);
    }
    EXPECT_EQ(SystemInfo::ReadMemInfoMegabytes(dir.File("absent")), -1);
}

TEST_F(PlatformTest, MemoryOverrideReplacesTheMeasuredSizeUntilCleared) {
    const int measured = SystemInfo::systemMemorySize();
    ASSERT_GT(measured, 0);
    // Ties the value to the kernel's own table, so this test needs a system that has
    // /proc/meminfo.
    EXPECT_EQ(measured, SystemInfo::ReadMemInfoMegabytes("/proc/meminfo"));

    SystemInfo::SetSystemMemorySizeOverride(1900);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 1900);
    // A refused override leaves the earlier 1900 in force; it does not fall back to the measured
    // size.
    for (int bad : {0, -2048}) {
        log_.Clear();
        SystemInfo::SetSystemMemorySizeOverride(bad);
        EXPECT_EQ(SystemInfo::systemMemorySize(), 1900);
        EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 1u);
    }
    SystemInfo::ClearSystemMemorySizeOverride();
    EXPECT_EQ(SystemInfo::systemMemorySize(), measured);

    SystemInfo::SetSystemMemorySizeOverride(1024);
    StaticReset::ResetAll();
    EXPECT_EQ(SystemInfo::systemMemorySize(), measured);
}

TEST_F(PlatformTest, DeviceNames) {
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
    EXPECT_FALSE(SystemInfo::deviceName().empty());
    // The model must be a single line, without a line break left over from where it was read.
    EXPECT_EQ(SystemInfo::deviceModel().find('\n'), std::string::npos);
}

TEST_F(PlatformTest, ReachabilityOverrideIsSeenByEveryThreadAndReset) {
    EXPECT_EQ(Application::internetReachability(),
              NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    NetworkReachability seen = NetworkReachability::ReachableViaLocalAreaNetwork;
    // The join comes before the check, so the plain variable is written and read without a race.
    std::thread([&] { seen = Application::internetReachability(); }).join();
    EXPECT_EQ(seen, NetworkReachability::NotReachable);

    // A simulated outage that ends: another thread restores the carrier network.
    std::thread([] {
        Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    }).join();
    EXPECT_EQ(Application::internetReachability(),
              NetworkReachability::ReachableViaCarrierDataNetwork);

    Application::SetInternetReachability(NetworkReachability::NotReachable);
    StaticReset::ResetAll();
    EXPECT_EQ(Application::internetReachability(),
              NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(PlatformTest, IdentityIsWhatTheGameTells) {
    Application::SetIdentity("somegame", "2.3.4");
    EXPECT_EQ(Application::version(), "2.3.4");
    EXPECT_EQ(Application::productName(), "somegame");
}

TEST_F(PlatformTest, QuitForwardsToTheEngine) {
    {
        // The engine lives only to the end of this block, so that the second Quit() finds none.
        testsupport::TestEngine t;
        EXPECT_FALSE(t.engine().quitRequested());
        Application::Quit();
        EXPECT_TRUE(t.engine().quitRequested());
    }
    log_.Clear();
    Application::Quit();  // no engine: a warning, not a crash
    EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(PlatformTest, ScreenGeometry) {
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 540, 960}));

    // The bottom edge asked for is 60 + 2000 = 2060; cut at 960 it leaves a height of 900.
    Screen::SetSafeArea({0, 60, 540, 2000});  // clipped to the screen
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 60, 540, 900}));
    // This rectangle ends at -5 on both axes, wholly off the screen, so clipping leaves an empty
    // one at the origin.
    Screen::SetSafeArea({-10, -10, 5, 5});
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 0, 0}));

    Screen::SetResolution(1080, 1920);  // a new size is safe everywhere again
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1080, 1920}));

    log_.Clear();
    // Three bad values give three errors, and the width stays at the 1080 set before.
    Screen::SetResolution(0, 100);
    Screen::SetDpi(-1.f);
    Screen::SetSleepTimeout(-7);
    EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 3u);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_GT(Screen::dpi(), 0.f);

    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    StaticReset::ResetAll();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
}

TEST_F(PlatformTest, VibrationWithoutADeviceIsADebugLine) {
    // The message is a debug line, so the level is lowered around the call and put back before the
    // checks.
    Debug::SetLevel(LogLevel::Debug);
    Vibration::Vibrate(50);
    Debug::SetLevel(LogLevel::Info);
    EXPECT_FALSE(Vibration::HasVibrator());
    EXPECT_TRUE(log_.Contains("Vibration: no vibration device; 50 ms at amplitude -1 not played"));
    EXPECT_EQ(log_.Lines().size(), 1u);
    EXPECT_EQ(log_.Lines()[0].level, LogLevel::Debug);
}

TEST_F(PlatformTest, VibrationGoesToTheInstalledBackend) {
    struct Call {
        int64_t ms;
        int amplitude;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    bool deviceWorks = true;
    // The backend holds references to the locals of this test, so it must not be called once the
    // body has returned. The reset at the end removes it while they still exist.
    Vibration::SetBackend([&](int64_t ms, int amplitude) {
        calls.push_back({ms, amplitude});
        return deviceWorks;
    });
    Debug::SetLevel(LogLevel::Debug);
    Vibration::Vibrate(35);
    Vibration::Vibrate(60, 255);
    EXPECT_TRUE(log_.Lines().empty());
    // Refused before they reach the device.
    for (auto [ms, amplitude] : {std::pair{0, -1}, {-5, -1}, {50, 0}, {50, 256}, {50, -2}})
        Vibration::Vibrate(ms, amplitude);
    // One warning for each refused pair: a duration of 0 or -5, and amplitudes 0, 256 and -2. The
    // -1 that a call without an amplitude passes on is accepted.
    EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), 5u);
    // A device that fails to play is reported like a missing one.
    deviceWorks = false;
    log_.Clear();
    Vibration::Vibrate(50);
    Debug::SetLevel(LogLevel::Info);
    // The refused pairs are absent, while the last call is present: the device was asked and
    // answered false.
    EXPECT_EQ(calls, (std::vector<Call>{{35, -1}, {60, 255}, {50, -1}}));
    EXPECT_TRUE(log_.Contains("Vibration: no vibration device; 50 ms at amplitude -1 not played"));

    StaticReset::ResetAll();
    EXPECT_FALSE(Vibration::HasVibrator());
}

TEST_F(PlatformTest, LaunchOptionsLastSimSettingWins) {
    LaunchOptions o;
    // The key admob.fill appears twice on purpose, with another key between, so the later "0.5"
    // has to win over "0".
    o.sim = {{"admob.fill", "0"}, {"ump.consent", "denied"}, {"admob.fill", "0.5"}};
    EXPECT_EQ(o.Sim("admob.fill"), "0.5");
    EXPECT_EQ(o.Sim("ump.consent"), "denied");
    EXPECT_EQ(o.Sim("absent"), std::nullopt);
}

}  // namespace
