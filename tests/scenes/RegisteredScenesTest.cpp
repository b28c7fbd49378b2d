// Every scene the program registers, built headless as the program builds it, and the race
// scene taking its tunables from its data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <typeinfo>
#include <vector>

#include "boot/CameraController.h"
#include "boot/SplashManager.h"
#include "dino_race/LevelManager.h"
#include "dino_race/SoundManager.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "meta/Meta_PlayerController.h"
#include "meta/UnlockStall.h"
#include "meta/idleManager.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/events/EventsTracker.h"
#include "scenes/RaceScene.h"
#include "scenes/RaceSceneSettings.h"
#include "scenes/SceneRegistry.h"
#include "tests/scenes/ScenesFixture.h"
#include "vehicle_race/AIManager.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/RaceDifficulty.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ui/RaceInterfaceHandle.h"

namespace scenestest {
namespace {

using RegisteredScenes = ScenesTest;

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// What a scene must hold once built; a scene without a row is held to the checks every scene
// passes (no error, a camera).
struct MustHold {
    // The id picks the row for the scene being checked, and the names are looked up one by one in
    // the built scene, so their order doesn't matter.
    SceneId id;
    std::vector<std::string> objects;
};
const MustHold kMustHold[] = {
    {SceneId::Loader, {"Main Camera", "Canvas", "Splash", "Loading", "Bar", "SplashManager"}},
    {SceneId::VehicleRace,
     {"GameManager", "GameDataManager", "TutorialHandler", "Sun", "Racers", "Player", "Opponent1",
      "Opponent2", "Opponent3", "Main Camera", "Level", "LEVELMANAGER"}},
    {SceneId::DinoRace,
     {"DataManager", "Sun", "Main Camera", "LevelManager", "Racers", "Player", "Opponent1",
      "Opponent2", "Opponent3"}},
    {SceneId::Town,
     {"Sun", "Town", "OtherRoom", "RoomFence", "Bakery", "Fountain", "Atm", "CashBag", "CashPt",
      "BootPt", "CoinFountain", "EndGate", "FinishDoor", "GuideLine", "Walker", "Main Camera",
      "Audio", "TownUI", "JoystickArea", "CashPill", "ExitBtn", "BootsUI", "ADSCanvas",
      "FadeScreen", "idleManager"}},
};

// Error lines a scene may write on its first frame for a reason outside it. Entered straight
// after the loader's first frame, the analytics back-ends have not started, and the tracker
// says so for the town's start event.
bool Expected(const std::string& line) {
    // Both parts must match: the tracker's prefix at the very start of the line and the reason
    // anywhere in it. A tracker error with another cause still fails the test.
    return line.find("Event Tracker: Error: LogEvent:") == 0 &&
           line.find("Not Initialized") != std::string::npos;
}

// The scenes are entered one after another in the same engine, so each one after the first is also
// built on what its predecessor left behind.
TEST_F(RegisteredScenes, EachBuildsWhatItMustHoldWithoutAnError) {
    ASSERT_TRUE(RegisterScenes(launch()));
    int registered = 0;
    for (SceneId id : kSceneIds) {
        // An id without a registered scene is skipped, not failed. The counter of those that do
        // exist is compared with the scene manager's own total at the end.
        if (!engine::SceneManager::IsRegistered(BuildIndex(id))) continue;
        ++registered;
        SCOPED_TRACE(SceneName(id));
        // The capture begins before the switch so that errors written while the scene is being
        // built count too, and a new one per scene keeps them from being blamed on the next.
        engine::LogCapture log;
        t.engine().SwitchScene(BuildIndex(id));
        t.Frames(1);
        // A failure here ends the whole test, since the checks after it would be looking at the
        // wrong scene.
        ASSERT_EQ(Active(), BuildIndex(id));
        EXPECT_EQ(t.engine().activeScene().name(), SceneName(id));
        std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
        std::erase_if(errors, Expected);
        EXPECT_TRUE(errors.empty()) << Joined(errors);

        // Only cameras that are active and enabled count, so a scene may hold a spare one that is
        // switched off. Zero would leave nothing to show the scene, and two would both draw it.
        int cameras = 0;
        for (engine::Component* c : t.engine().activeScene().components())
            if (auto* cam = dynamic_cast<engine::Camera*>(c); cam && cam->isActiveAndEnabled())
                ++cameras;
        EXPECT_EQ(cameras, 1) << "a scene shows itself through one camera";

        // The lookup finds objects that are switched off as well: the town's "ExitBtn" is listed
        // in its row and is checked further down to be inactive.
        for (const MustHold& row : kMustHold) {
            if (row.id != id) continue;
            for (const std::string& name : row.objects)
                EXPECT_NE(InActive(name), nullptr) << name << " missing";
        }
        if (id == SceneId::Loader) {
            auto* splash = InActive("SplashManager")->GetComponent<SplashManager>();
            ASSERT_NE(splash, nullptr);
            EXPECT_TRUE(splash->splashScreen && splash->loadingScreen && splash->fillImage);
            EXPECT_NE(Monetization::AdsManagement::AdsManager::Instance, nullptr);
        }
        if (id == SceneId::VehicleRace) {
            // The interface's buttons reached LEVELMANAGER through the build's hand-over.
            ASSERT_NE(RaceInterfaceHandle::Current(), nullptr);
            // The pointer is asserted before the button lists are compared, because the comparison
            // reads through it.
            ASSERT_NE(LEVELMANAGER::Instance, nullptr);
            const RaceInterfaceObjects& ui = RaceInterfaceHandle::Current()->objects;
            // Without this check, two empty lists would compare equal below and a hand-over that
            // passed nothing would go unnoticed.
            EXPECT_FALSE(ui.formButtons.empty());
            EXPECT_EQ(LEVELMANAGER::Instance->buttons, ui.formButtons);
            EXPECT_EQ(LEVELMANAGER::Instance->speedUpgradeButtons, ui.speedUpgradeButtons);
            ASSERT_NE(GameManager::instance, nullptr);
            // Four is the player and the three opponents of the shipped data file.
            EXPECT_EQ(GameManager::instance->vehicleMainControllers.size(), 4u);
            ASSERT_NE(CameraController::inst, nullptr);
            EXPECT_EQ(CameraController::inst->target, InActive("Player")->transform());
        }
        if (id == SceneId::DinoRace) {
            ASSERT_NE(LevelManager::Instance, nullptr);
            EXPECT_TRUE(LevelManager::Instance->currentLevelLoaded) << "the course is built";
            ASSERT_NE(CameraController::inst, nullptr);
            EXPECT_EQ(CameraController::inst->target, InActive("Player")->transform());
            EXPECT_NE(SoundManager::Instance, nullptr);
        }
        if (id == SceneId::Town) {
            ASSERT_NE(idleManager::Instance, nullptr);
            idleManager* m = idleManager::Instance;
            // The authored bindings: the first stall's unlock and the walker's stick.
            ASSERT_NE(m->FirstBuilding.get(), nullptr);
            EXPECT_TRUE(m->FirstBuilding->Firstpoint);
            // Exactly one listener is expected: with none, unlocking the stall would trigger
            // nothing, and with two, one unlock would be answered twice.
            EXPECT_EQ(m->FirstBuilding->OnUnlock.listenerCount(), 1u);
            ASSERT_NE(m->controller.get(), nullptr);
            EXPECT_NE(m->controller->joystick.get(), nullptr);
            // A body that walls stop: dynamic, upright, at its height.
            auto* body = m->controller->GetComponent<engine::Rigidbody>();
            ASSERT_NE(body, nullptr);
            // A kinematic body isn't pushed back by collisions, so the walker would pass through
            // walls.
            EXPECT_FALSE(body->isKinematic());
            EXPECT_FALSE(body->useGravity());
            // Both flags must be set together: the frozen rotation keeps the body upright when it
            // hits something, and the frozen Y position, with gravity off, keeps it at its height.
            EXPECT_TRUE(engine::HasAll(body->constraints(),
                                       engine::RigidbodyConstraints::FreezeRotation |
                                           engine::RigidbodyConstraints::FreezePositionY));
            EXPECT_FALSE(InActive("ExitBtn")->activeInHierarchy()) << "shown only after 5 s";
            EXPECT_FALSE(InActive("FadeScreen")->activeInHierarchy());
        }
    }
    EXPECT_GE(registered, 3) << "the loader, the vehicle race and the dino race at least";
    // The loop sees only ids from kSceneIds, so a scene registered under another index would make
    // the manager's total larger than the counter.
    EXPECT_EQ(engine::SceneManager::sceneCountInBuildSettings(), registered)
        << "a scene registered under an index that has no SceneId";
}

// The dino race is entered straight from the command line: nothing of the loader, the ads or
// the analytics may start on the way, in its scene or in the persistent one, during a race.
TEST_F(RegisteredScenes, TheDinoRaceStartsNoLoaderAdsOrAnalytics) {
    engine::LaunchOptions o = launch();
    o.autoplay = true;
    // This registers the loader and the other scenes too; only the dino race is entered, so a
    // service that turns up was started on that path and not merely left unregistered.
    ASSERT_TRUE(RegisterScenes(o));
    engine::LogCapture log;
    t.engine().SwitchScene(BuildIndex(SceneId::DinoRace));
    // Eight seconds give the bot time to tap play, so the checks cover a race under way and not
    // just the built scene.
    t.Seconds(8.0);
    ASSERT_EQ(Active(), BuildIndex(SceneId::DinoRace));
    ASSERT_NE(LevelManager::Instance, nullptr);
    EXPECT_EQ(LevelManager::Instance->currentLevelState, LevelSate::InPlay)
        << "the bot tapped play";
    EXPECT_EQ(Monetization::AdsManagement::AdsManager::Instance, nullptr);
    EXPECT_EQ(Monetization::EventsTracking::EventsTracker::Instance, nullptr);
    // The persistent scene is searched as well, because a service that outlives scene changes
    // would sit there and not in the race's own scene.
    for (engine::Scene* scene : {&t.engine().activeScene(), &t.engine().persistentScene()})
        for (engine::Component* c : scene->components()) {
            // Every class of the ads and analytics layers lives in the Monetization namespace.
            const std::string type = typeid(*c).name();
            // The dynamic type's name is used, so a component is recognised by its real class.
            // Where that name is mangled, the namespace still appears in it as plain text, which
            // is why a search is enough.
            EXPECT_EQ(type.find("Monetization"), std::string::npos)
                << type << " on " << c->gameObject()->name << " in " << scene->name();
            // SplashManager is declared outside that namespace, so the name search would miss it
            // and it needs a cast of its own.
            EXPECT_EQ(dynamic_cast<SplashManager*>(c), nullptr)
                << "the loader in " << scene->name();
        }
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty())
        << Joined(log.Texts(engine::LogLevel::Error));
}

TEST_F(RegisteredScenes, TheRaceTakesItsRacersAndCameraFromItsDataFile) {
    testsupport::TempDir dir;
    nlohmann::json doc;
    std::ifstream(testsupport::SourceDir() + "/data/" + RaceSceneSettings::kFile) >> doc;
    // Removing index 2 drops the last of the three shipped opponents and leaves indices 0 and 1
    // for the edits below.
    doc["opponents"].erase(2);
    doc["opponents"][1]["start"] = {3.0, 0.5, 7.0};
    doc["opponents"][0]["reactionDelay"] = {0.25, 2.5};
    doc["opponentNames"] = {"Solo"};
    doc["camera"]["farClipPlane"] = 450;
    doc["camera"]["startDistance"] = 9;
    std::filesystem::create_directories(dir.File("scenes"));
    // The temporary directory holds this one file, so the changed values found in the scene can't
    // have come from the shipped data.
    std::ofstream(dir.File(RaceSceneSettings::kFile)) << doc.dump(2);
    engine::LaunchOptions elsewhere = launch();
    elsewhere.dataDir = dir.path();

    SceneRegistry scenes(elsewhere);
    // Only the race is added, since the directory has no data for any other scene.
    scenes.Add<RaceSceneSettings>(SceneId::VehicleRace, BuildRaceScene);
    ASSERT_TRUE(scenes.ok()) << scenes.problems().Format();
    t.engine().SwitchScene(BuildIndex(SceneId::VehicleRace));
    engine::Scene& race = t.engine().activeScene();

    ASSERT_NE(GameManager::instance, nullptr);
    const auto& racers = GameManager::instance->vehicleMainControllers;
    // The rest of the test indexes up to racers[2], so a wrong count has to stop it here.
    ASSERT_EQ(racers.size(), 3u) << "the player and the two opponents of the file";
    for (VehicleMainController* r : racers) EXPECT_EQ(r->gameObject()->scene(), &race);
    // The player comes first in the list, so opponent i of the file is racer i + 1: the start set
    // on opponent 1 shows up on racers[2], and the delays set on opponent 0 on racers[1].
    EXPECT_EQ(racers[2]->startPosition, engine::Vector3(3.f, 0.5f, 7.f));
    auto* brain = racers[1]->GetComponent<AIManager>();
    ASSERT_NE(brain, nullptr);
    // The course is built with the scene, and with it the opponents' delays are scaled to
    // the player's win count (none in a fresh store).
    const RaceDifficulty* difficulty = RaceDifficulty::Current();
    // Without a current difficulty the file's delays stand as they are. Otherwise both ends are
    // scaled alike: a factor of 2 would turn 0.25 and 2.5 into 0.5 and 5.
    const float scale = difficulty ? difficulty->ReactionScaleFor(0) : 1.f;
    EXPECT_FLOAT_EQ(brain->minDelay, 0.25f * scale);
    EXPECT_FLOAT_EQ(brain->maxDelay, 2.5f * scale);
    // The file's list must replace any default names entirely; one name left over from elsewhere
    // would break the equality.
    EXPECT_EQ(brain->names, std::vector<std::string>{"Solo"});
    EXPECT_EQ(racers[0]->GetComponent<AIManager>(), nullptr) << "the player has no brain";

    engine::GameObject* camGo = InActive("Main Camera");
    ASSERT_NE(camGo, nullptr);
    // The two camera settings end up on different components of the same object: the clip plane on
    // the engine's camera and the start distance on the controller that moves it.
    EXPECT_FLOAT_EQ(camGo->GetComponent<engine::Camera>()->farClipPlane, 450.f);
    EXPECT_FLOAT_EQ(camGo->GetComponent<CameraController>()->startDistance, 9.f);
}

}  // namespace
}  // namespace scenestest
