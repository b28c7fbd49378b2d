// The loader and the race scene together, as the program runs them: the background load,
// a later visit, an autoplayed race that stores the win, and a reproducible race.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Modules.h"
#include "boot/SplashManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "monetization/ads/AdsManager.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/TestEngine.h"
#include "tests/support/game/TestGame.h"
#include "tools/level_check/RaceCheck.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/RaceContent.h"

namespace {

using engine::PlayerPrefs;

constexpr int kLoader = BuildIndex(SceneId::Loader);
constexpr int kRace = BuildIndex(SceneId::VehicleRace);

// Physics and the simulated ads under the game's scenes, autoplayed; each test opens the
// store it needs and then enters the loader.
app::Wiring SceneFlowWiring() {
    app::Wiring w;
    w.modules = {app::modules::Physics(), app::modules::Ads(), app::modules::RaceContent(),
                 app::modules::RaceVisuals()};
    return w;
}

// Starts from the headless options and turns the bot on, so that a race is played without input.
engine::LaunchOptions Autoplayed() {
    engine::LaunchOptions o = testsupport::TestGame::Headless();
    o.autoplay = true;
    o.seconds = 1000;  // the test drives the frames; the bot must not end the run
    return o;
}

class SceneFlowTest : public testing::Test {
protected:
    // Members are built before this body runs, so te is ready when the scenes are registered with
    // its options.
    SceneFlowTest() { EXPECT_TRUE(RegisterScenes(te.services().options())); }
    ~SceneFlowTest() override {
        // The services are shut down while the store is still open. The store is closed next, and
        // te is destroyed only after this body.
        te.services().Shutdown();
        PlayerPrefs::Close();
    }
    int Active() { return te.engine().activeScene().buildIndex(); }
    // Null when the active scene has no such object. The pointer belongs to one visit of the
    // loader, so it has to be fetched again after each new one.
    SplashManager* Splash() {
        auto* go = engine::GameObject::Find("SplashManager");
        return go ? go->GetComponent<SplashManager>() : nullptr;
    }
    testsupport::TestGame te{SceneFlowWiring(), Autoplayed()};
};

TEST_F(SceneFlowTest, TheLoaderFillsTheBarAndSwitchesAfterAtLeastOnePointEightSeconds) {
    PlayerPrefs::OpenInMemory();
    te.engine().SwitchScene(BuildIndex(SceneId::Loader));
    SplashManager* s = Splash();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->splashScreen->activeSelf());  // the first visit shows the splash
    EXPECT_FALSE(s->loadingScreen->activeSelf());
    float last = s->fillImage->fillAmount();
    double t = 0;
    // The limit of 5 seconds ends the loop if the loader never switches; the scene check after it
    // then fails.
    while (Active() == kLoader && t < 5) {
        te.Frames(1);
        t += testsupport::TestGame::kFrame;
        // Once the scene has changed, s points to an object of the scene that was left, so the
        // loop has to end before the bar is read again.
        if (Active() != kLoader) break;
        const float fill = s->fillImage->fillAmount();
        // The bar may rise by at most 3 per second: a frame of 0.02 s allows 0.06. It may also
        // never fall back.
        EXPECT_LE(fill - last, 3.f * engine::Time::deltaTime() + 1e-5f);
        EXPECT_GE(fill, last);
        last = fill;
    }
    EXPECT_EQ(Active(), kRace);
    // t is a sum of frame times, so the small margin absorbs rounding when the switch comes at
    // exactly 1.8.
    EXPECT_GE(t, 1.8 - 1e-6);
    EXPECT_LT(t, 2.0);
    EXPECT_TRUE(SplashManager::firstTime);

    // A later visit shows the loading screen, and leads back to the scene last asked for.
    SplashManager::LoadThroughLoader();
    te.Frames(1);
    ASSERT_EQ(Active(), kLoader);
    s = Splash();
    EXPECT_FALSE(s->splashScreen->activeSelf());
    EXPECT_TRUE(s->loadingScreen->activeSelf());
    te.Seconds(2);
    EXPECT_EQ(Active(), kRace);
}

// The loader picks the gap between interstitials by whether the key "Level" exists: 60 without it,
// 10 with it. The loader has to be entered again after the key is written, because the choice is
// made there.
TEST_F(SceneFlowTest, TheLoaderPacesInterstitialsByWhetherThePlayerHasWonBefore) {
    using Monetization::AdsManagement::AdsManager;
    PlayerPrefs::OpenInMemory();
    te.engine().SwitchScene(BuildIndex(SceneId::Loader));
    ASSERT_TRUE(AdsManager::Instance);
    ASSERT_TRUE(AdsManager::Instance->adsSettings);
    EXPECT_EQ(AdsManager::Instance->adsSettings->interstitialGap, 60);
    EXPECT_FALSE(AdsManager::MrecIsVisible);
    // The loader takes less than 2 seconds, so 2.5 are enough to be in the race.
    te.Seconds(2.5);
    ASSERT_EQ(Active(), kRace);
    PlayerPrefs::SetInt("Level", 0);  // the key's existence counts, not its value
    SplashManager::LoadThroughLoader(SceneId::VehicleRace);
    te.Frames(1);
    ASSERT_EQ(Active(), kLoader);
    EXPECT_EQ(AdsManager::Instance->adsSettings->interstitialGap, 10);
    // The timer starts at the new gap; the tolerance leaves room for the frame that has just run.
    EXPECT_NEAR(AdsManager::Instance->adGapTimer, 10.f, 0.05f);
}

// Uses a real file instead of the memory store, so that the win can be read back after the store
// has been closed.
TEST_F(SceneFlowTest, AnAutoplayedFirstRaceFromAFreshStoreStoresTheWin) {
    testsupport::TempDir dir;
    const std::string file = dir.File("prefs.db");
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    te.engine().SwitchScene(BuildIndex(SceneId::Loader));
    double t = 0;
    // The appearance of the key is the sign that the race was won. It is polled every 6 frames,
    // and the run is given up after 90 simulated seconds.
    while (!PlayerPrefs::HasKey("Level") && t < 90) {
        te.Frames(6);
        t += 6 * testsupport::TestGame::kFrame;
    }
    ASSERT_EQ(Active(), kRace);
    ASSERT_TRUE(GameManager::instance);
    EXPECT_TRUE(GameManager::instance->tutorial);
    // The race on screen is still level 0, although the store already holds 1 as the next.
    EXPECT_EQ(LEVELMANAGER::Instance->levelData.level, 0);
    EXPECT_LT(t, 40);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(file));  // survives closing the store
    // The default of -1 tells a missing key from a stored number.
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex", -1), 1);
}

// Runs one level twice with the same seed and compares times and places exactly, with no
// tolerance, since any difference at all means the race isn't reproducible.
TEST(RaceDeterminism, TheSameSeedGivesTheSameRace) {
    ASSERT_TRUE(RaceContent::LoadProcessContent(testsupport::SourceDir() + "/data"));
    racecheck::RunOptions o;
    o.seed = 7;
    const racecheck::LevelRun a = racecheck::RunLevel(nullptr, 9, o);
    const racecheck::LevelRun b = racecheck::RunLevel(nullptr, 9, o);
    // Without a finish, two runs that both broke off could agree and prove nothing.
    ASSERT_TRUE(a.finished);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.player.seconds, b.player.seconds);
    EXPECT_EQ(a.player.position, b.player.position);
    // Guards the indexing of a below.
    ASSERT_EQ(a.opponents.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.opponents[i].seconds, b.opponents[i].seconds);
        EXPECT_EQ(a.opponents[i].position, b.opponents[i].position);
    }
    EXPECT_TRUE(a.problems.empty());
}

}  // namespace
