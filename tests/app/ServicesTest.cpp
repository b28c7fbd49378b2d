// The program in-process: parsed flags reach the platform and every module through
// LaunchOptions, modules start in order and stop in reverse, a module that cannot start stops
// the start, and shutdown runs in the order that keeps late preference writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Services.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TestEngine.h"

namespace {

// Runs app::Services inside the test process, so cases can look at the engine's static state
// directly instead of at a child's output. That state is shared by the whole process, so the
// fixture resets it before and after each case. Some cases parse real flags and use the default
// wiring; others pass a Journal's wiring, whose modules only note their starts and stops. The
// order is fixed: Start, then any extra game objects, then Run, and the stops can be checked only
// once the Services is shut down or destroyed.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::StaticReset::ResetAll(); }
    void TearDown() override { engine::StaticReset::ResetAll(); }

    engine::LaunchOptions Parse(std::vector<std::string> args) {
        std::ostringstream out, err;
        app::ParseResult r = app::CommandLine::Parse(args, out, err);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void. The parser's error text is shown when a flag is refused.
        EXPECT_TRUE(r.run) << err.str();
        return r.options;
    }
    testsupport::TempDir dir_;
    engine::LogCapture log_;
};

TEST_F(ServicesTest, FlagsReachTheGameThroughLaunchOptions) {
    // The seed is the largest unsigned 32-bit value, so reading it through a signed int would
    // show. Two --sim flags check that a repeated flag adds a key instead of replacing the first.
    engine::LaunchOptions o = Parse({"--headless",    "--autoplay",
                                     "--frames",      "12",
                                     "--seconds",     "2.5",
                                     "--seed",        "4294967295",
                                     "--prefs",       dir_.File("p.db"),
                                     "--events-log",  dir_.File("e.jsonl"),
                                     "--offline",     "--ram-mb",
                                     "1900",          "--log-level",
                                     "warn",          "--sim",
                                     "admob.loadSeconds=3",  "--sim",
                                     "ump.geography=EEA"});
    app::Services services(o);
    ASSERT_EQ(services.Start(), 0);

    const engine::LaunchOptions& seen = services.options();
    EXPECT_TRUE(seen.headless);
    EXPECT_TRUE(seen.autoplay);
    EXPECT_EQ(seen.frames, 12);
    EXPECT_EQ(seen.seconds, 2.5);
    EXPECT_EQ(seen.seed, 4294967295u);
    EXPECT_EQ(seen.eventsLog, dir_.File("e.jsonl"));
    EXPECT_EQ(seen.logLevel, engine::LogLevel::Warning);
    EXPECT_EQ(seen.Sim("admob.loadSeconds"), "3");
    EXPECT_EQ(seen.Sim("ump.geography"), "EEA");
    EXPECT_EQ(engine::Application::internetReachability(),
              engine::NetworkReachability::NotReachable);
    EXPECT_EQ(engine::SystemInfo::systemMemorySize(), 1900);
    EXPECT_TRUE(services.engine().config().headless);
    EXPECT_EQ(services.engine().config().seed, 4294967295u);

    app::Services::Result r = services.Run();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.summary.frames, 12);  // the frame limit comes before the time limit
    EXPECT_EQ(engine::Time::frameCount(), 12);
}

TEST_F(ServicesTest, DefaultsAreOnlineWithTheMeasuredMemory) {
    app::Services services(Parse({"--headless", "--prefs", dir_.File("p.db")}));
    ASSERT_EQ(services.Start(), 0);
    EXPECT_EQ(engine::Application::internetReachability(),
              engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Compared with the same reader rather than a fixed number, so the case holds on a machine of
    // any size.
    EXPECT_EQ(engine::SystemInfo::systemMemorySize(),
              engine::SystemInfo::ReadMemInfoMegabytes("/proc/meminfo"));
    EXPECT_EQ(services.engine().config().seed, 1u);  // headless runs are reproducible
}

TEST_F(ServicesTest, AnUnknownSceneStopsTheStart) {
    app::Services services(Parse({"--headless", "--scene", "42", "--prefs", dir_.File("p.db")}));
    // An unknown scene counts as bad input, hence 2; a module that fails to start gives 1 in a
    // later case.
    EXPECT_EQ(services.Start(), 2);
    EXPECT_TRUE(log_.ContainsSubstring("--scene 42: this build has no scene with that index"));
}

TEST_F(ServicesTest, QuitEndsTheRunAfterTheFrame) {
    app::Services services(Parse({"--headless", "--prefs", dir_.File("p.db")}));
    ASSERT_EQ(services.Start(), 0);
    // No frame or time limit is passed, so Quit is what ends this run. It is called during the
    // Update of frame 5 and that frame still completes, so the summary counts 5, not 4.
    struct Quitter : engine::MonoBehaviour {
        void Update() override {
            if (engine::Time::frameCount() == 5) engine::Application::Quit();
        }
    };
    // Added after Start, when the engine is up and objects can be created.
    engine::GameObject::Create("Quitter")->AddComponent<Quitter>();
    app::Services::Result r = services.Run();
    EXPECT_EQ(r.summary.frames, 5);
    EXPECT_EQ(r.exitCode, 0);
}

// Modules that write what happens to them into one list.
struct Journal {
    std::vector<std::string> lines;
    app::Module Step(const char* name, bool starts = true) {
        // The two functions capture this Journal by pointer and append to its list, so it must
        // outlive the Services. The cases ensure that by declaring it outside the inner scope.
        return {name,
                [this, name, starts](engine::Engine& e, const engine::LaunchOptions& o) {
                    // A normal start reads "start a headless". The suffix " without engine"
                    // appears if the engine passed in is not the current one, so a wrong start
                    // order breaks the comparison.
                    lines.push_back(std::string("start ") + name + (o.headless ? " headless" : "") +
                                    (engine::Engine::Current() == &e ? "" : " without engine"));
                    // Passing false makes the module note its start and then report failure.
                    return starts;
                },
                [this, name] {
                    lines.push_back(std::string("stop ") + name);
                    return true;
                }};
    }
    app::Wiring Wiring(std::vector<app::Module> modules) {
        app::Wiring w;
        w.modules = std::move(modules);
        // Logs its own line, so its place after the modules can be checked, and registers one
        // empty scene at index 0 for the start to load.
        w.scenes = [this](const engine::LaunchOptions&) {
            lines.push_back("scenes");
            engine::SceneManager::Register(0, "Empty", [](engine::Scene&) {});
            return true;
        };
        return w;
    }
};

struct QuitNote : engine::MonoBehaviour {
    std::vector<std::string>* lines = nullptr;
    void OnApplicationQuit() override { lines->push_back("quit"); }
};

TEST_F(ServicesTest, ModulesStartInOrderBeforeTheScenesAndStopInReverseAfterTheEngine) {
    Journal j;
    {
        // Not --headless, but this wiring opens no window: the modules see a headless run.
        engine::LaunchOptions o;
        o.frames = 2;
        app::Services services(o, j.Wiring({j.Step("a"), j.Step("b"), j.Step("c")}));
        ASSERT_EQ(services.Start(), 0);
        EXPECT_FALSE(services.windowed());
        // The note is set on the component after it is added; OnApplicationQuit uses the pointer
        // without a check, so it must be set before the run ends.
        engine::GameObject::Create("Note")->AddComponent<QuitNote>()->lines = &j.lines;
        EXPECT_EQ(services.Run().summary.frames, 2);
    }
    // The list is read after the inner scope, because the stops happen when the Services is
    // destroyed. "quit" stands before the first stop: objects hear of the end while all the
    // modules are still up.
    const std::vector<std::string> expected = {
        "start a headless", "start b headless", "start c headless", "scenes", "quit",
        "stop c",           "stop b",           "stop a"};
    EXPECT_EQ(j.lines, expected);
}

TEST_F(ServicesTest, AModuleThatCannotStartStopsTheStartAndOnlyTheStartedOnesStop) {
    Journal j;
    {
        app::Services services(engine::LaunchOptions{},
                               j.Wiring({j.Step("a"), j.Step("b", false), j.Step("c")}));
        EXPECT_EQ(services.Start(), 1);
        EXPECT_TRUE(log_.ContainsSubstring("Module b failed to start"));
    }
    // b has no stop line because its start returned false, c was never reached, and "scenes" is
    // missing because scenes come after the modules.
    const std::vector<std::string> expected = {"start a headless", "start b headless", "stop a"};
    EXPECT_EQ(j.lines, expected);
}

// A tool's wiring opens no window: a screenshot asked of it fails before anything starts,
// instead of a run that ends without the picture.
TEST_F(ServicesTest, AScreenshotFromARunThatCannotDrawFailsTheStart) {
    Journal j;
    engine::LaunchOptions o;
    o.headless = true;
    o.frames = 1;
    o.screenshot = dir_.File("shot.png");
    app::Services services(o, j.Wiring({j.Step("a")}));
    EXPECT_EQ(services.Start(), 1);
    EXPECT_TRUE(log_.ContainsSubstring("Cannot take a screenshot: this run cannot draw"));
    // The refusal comes before any module or scene function is called, so there is nothing to
    // undo.
    EXPECT_TRUE(j.lines.empty());
}

// Writes a key when the application quits, as the game's savers do.
struct SaveOnQuit : engine::MonoBehaviour {
    void OnApplicationQuit() override { engine::PlayerPrefs::SetInt("SavedOnQuit", 1); }
    // The two hooks write separate keys, so a store that closes between quitting and destroying
    // the objects would lose only this one and show which step came too late.
    void OnDestroy() override { engine::PlayerPrefs::SetInt("SavedOnDestroy", 1); }
};

TEST_F(ServicesTest, ShutdownClosesTheStoreAfterTheEngineSoLateWritesAreKept) {
    const std::string store = dir_.File("p.db");
    {
        app::Services services(Parse({"--headless", "--frames", "3", "--prefs", store}));
        ASSERT_EQ(services.Start(), 0);
        EXPECT_EQ(engine::PlayerPrefs::Path(), store);
        engine::GameObject::Create("Saver")->AddComponent<SaveOnQuit>();
        services.Run();
        // Called by hand so that the closed store can be checked while the Services still exists;
        // its destructor then runs on an instance already shut down.
        services.Shutdown();
        EXPECT_FALSE(engine::PlayerPrefs::IsOpen());
    }
    // Opened again from disk, so the values read below come from the file and not from memory left
    // over from the run.
    ASSERT_TRUE(engine::PlayerPrefs::Open(store));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SavedOnQuit"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SavedOnDestroy"), 1);
    engine::PlayerPrefs::Close();
    // The capture covers the whole case, so a warning logged at any point, including during
    // shutdown, fails it even when both keys were saved.
    EXPECT_THAT(log_.Texts(engine::LogLevel::Warning), ::testing::IsEmpty());
}

}  // namespace
