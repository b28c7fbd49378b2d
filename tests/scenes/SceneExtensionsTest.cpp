// The hook by which other modules add objects to a scene by its id: which builds run an
// extension, in what order, and the typed hand-over between a builder and its extensions (the
// vehicle race's and the dino race's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dino_race/DinoAutoplay.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/DinoRaceBuilder.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "scenes/RaceScene.h"
#include "scenes/SceneBuild.h"
#include "scenes/SceneExtensions.h"
#include "scenes/SceneRegistry.h"
#include "tests/scenes/ScenesFixture.h"
#include "vehicle_race/VehicleMainController.h"

namespace scenestest {
namespace {

using Extensions = ScenesTest;

// Compares names only and does not look at isDestroyed(), unlike the fixture's InActive(). It
// takes the scene as an argument so that an extension can ask about the scene its own SceneBuild
// is filling.
bool Holds(const engine::Scene& scene, const std::string& name) {
    for (const auto& o : scene.objects())
        if (o->name == name) return true;
    return false;
}

// The builders and extensions all append to one trace, so a single comparison checks who ran, how
// often and in what order. The three switches give 3 + 2 + 3 = 8 entries. An extension leaking
// into the other scene would add a ninth.
TEST_F(Extensions, RunInEveryBuildOfTheirOwnSceneOnlyInOrderAfterTheBuildersObjects) {
    std::vector<std::string> trace;
    SceneRegistry scenes(launch());
    scenes.Add(SceneId::Town, [&](SceneBuild& b) {
        b.Create("Square");
        trace.push_back("build town");
    });
    scenes.Add(SceneId::DinoRace, [&](SceneBuild&) { trace.push_back("build dino"); });
    // The Town builder never calls RunExtensions itself, yet its extensions are expected to run.
    // The text pushed here depends on whether "Square" already exists, so it proves that the
    // builder's objects are there and not merely that its lambda was called.
    SceneExtensions::Add(SceneId::Town, [&](SceneBuild& b) {
        trace.push_back(Holds(b.scene(), "Square") ? "A after the square" : "A too early");
        b.Create("Stall");
    });
    SceneExtensions::Add(SceneId::DinoRace, [&](SceneBuild&) { trace.push_back("C"); });
    // Registered after the dino extension, so the trace shows that Town's extensions keep their
    // registration order even with another scene's extension added between them.
    SceneExtensions::Add(SceneId::Town, [&](SceneBuild&) { trace.push_back("B"); });

    t.engine().SwitchScene(BuildIndex(SceneId::Town));
    EXPECT_TRUE(InActive("Stall")) << "an extension's objects go to the scene being built";
    t.engine().SwitchScene(BuildIndex(SceneId::DinoRace));
    // A second Town build shows that registrations are not used up by the first: "A" and "B" must
    // both run again.
    t.engine().SwitchScene(BuildIndex(SceneId::Town));
    EXPECT_EQ(trace,
              (std::vector<std::string>{"build town", "A after the square", "B", "build dino", "C",
                                        "build town", "A after the square", "B"}));
}

// The hand-over is matched by type, so this local struct is enough to tell its extensions from
// those asking for RaceSceneRefs.
struct Plaza {
    int stalls = 0;
};

TEST_F(Extensions, TheHandOverReachesExtensionsOfItsTypeOnceAndComesBackFilled) {
    std::vector<int> seen;
    SceneRegistry scenes(launch());
    // The builder keeps the Plaza on its own stack and passes it by reference, so what the
    // extensions add is readable as soon as RunExtensions returns: 0 + 2 + 1 = 3. The second call
    // must leave 3; running them again would make it 6.
    scenes.Add(SceneId::Town, [&](SceneBuild& b) {
        Plaza plaza;
        b.RunExtensions(plaza);
        seen.push_back(plaza.stalls);
        b.RunExtensions(plaza);  // once per build: nothing runs again
        seen.push_back(plaza.stalls);
        EXPECT_EQ(b.handover<Plaza>(), nullptr) << "the hand-over ends with the run";
    });
    SceneExtensions::Add<Plaza>(SceneId::Town, [](SceneBuild&, Plaza& p) { p.stalls += 2; });
    // An untyped extension gets no reference parameter and has to ask the build for the object.
    // The pointer is good only during the run, because the Plaza is a local of the builder.
    SceneExtensions::Add(SceneId::Town, [](SceneBuild& b) {
        ASSERT_NE(b.handover<Plaza>(), nullptr) << "untyped extensions may look at it too";
        b.handover<Plaza>()->stalls += 1;
    });
    int wrongRuns = 0;
    SceneExtensions::Add<RaceSceneRefs>(SceneId::Town,
                                        [&](SceneBuild&, RaceSceneRefs&) { ++wrongRuns; });

    // The capture has to exist before the switch, since the skip is logged while the scene is
    // being built.
    engine::LogCapture log;
    t.engine().SwitchScene(BuildIndex(SceneId::Town));
    EXPECT_EQ(seen, (std::vector<int>{3, 3}));
    EXPECT_EQ(wrongRuns, 0);
    EXPECT_TRUE(log.Contains(
        "SceneExtensions: the Town scene hands over no RaceSceneRefs; its extension is skipped"));
}

TEST_F(Extensions, TheRaceHandsOverItsRacersBeforeLevelManagerExists) {
    ASSERT_TRUE(RegisterScenes(launch()));
    // Both results start at values the checks below reject (true and 0), so an extension that
    // never ran fails the test instead of passing unnoticed.
    bool levelManagerYet = true;
    size_t racers = 0;
    SceneExtensions::Add<RaceSceneRefs>(SceneId::VehicleRace,
                                        [&](SceneBuild& b, RaceSceneRefs& refs) {
                                            levelManagerYet = Holds(b.scene(), "LEVELMANAGER");
                                            racers = refs.racers.size();
                                            EXPECT_NE(refs.player, nullptr);
                                            EXPECT_NE(refs.camera, nullptr);
                                        });
    t.engine().SwitchScene(BuildIndex(SceneId::VehicleRace));
    EXPECT_FALSE(levelManagerYet);
    EXPECT_EQ(racers, 4u);
}

// The dino race hands its objects to the extensions (the dino interface) once they exist, and
// the bot switches species through the taps an extension hands it.
TEST_F(Extensions, TheDinoRaceHandsOverItsRaceAndTheBotTapsThroughIt) {
    // launch() returns a const reference to the running services' options, so autoplay is set on a
    // copy and reaches only the scenes registered with it.
    engine::LaunchOptions o = launch();
    o.autoplay = true;
    ASSERT_TRUE(RegisterScenes(o));
    // Declared outside the extension and filled by copy, so the test can still use the handles
    // after the build. Each build of the scene overwrites it.
    DinoRaceRefs seen;
    std::vector<DinoType> taps;
    SceneExtensions::Add<DinoRaceRefs>(SceneId::DinoRace, [&](SceneBuild&, DinoRaceRefs& refs) {
        seen = refs;
        ASSERT_NE(refs.bot, nullptr) << "--autoplay adds the bot";
        // The hook outlives this call, so it captures the player by value instead of holding on to
        // refs. It makes the switch itself and returns true, while taps records each species for
        // comparison with the bot's own count.
        refs.bot->tapDino = [&taps, player = refs.player](DinoType d) {
            taps.push_back(d);
            player->SwitchToDino(d);
            return true;
        };
    });
    t.engine().SwitchScene(BuildIndex(SceneId::DinoRace));
    ASSERT_EQ(seen.racers.size(), 4u);
    EXPECT_EQ(seen.player, seen.racers.front());
    EXPECT_EQ(seen.levelManager, LevelManager::Instance);
    EXPECT_NE(seen.dataManager, nullptr);
    EXPECT_NE(seen.camera, nullptr);
    // Level 1 offers one species; the stored position picks one that offers a choice.
    DinoProgress::SetLevelIndexer(11);
    // This builds the race again, so the extension runs a second time: seen then describes the new
    // race, and the new bot gets its own tapDino hook.
    engine::SceneManager::LoadScene(BuildIndex(SceneId::DinoRace));
    t.Seconds(40.0);
    ASSERT_NE(seen.bot, nullptr);
    EXPECT_FALSE(taps.empty());
    // Equal counts mean that every switch the bot claims went through the hook, and that no tap
    // went uncounted.
    EXPECT_EQ(static_cast<int>(taps.size()), seen.bot->switches());
    EXPECT_TRUE(seen.player->crossedFinish) << "the bot finished through the taps";
}

}  // namespace
}  // namespace scenestest
