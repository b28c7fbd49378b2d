// Race bookkeeping: level progression, the tutorial flag, the win, the course build and the
// finish ranking.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "boot/CameraController.h"
#include "boot/GameServices.h"
#include "boot/PrefsManager.h"
#include "engine/core/Debug.h"
#include "engine/data/Prefab.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/vehicle_race/RaceFixture.h"
#include "vehicle_race/AIManager.h"
#include "vehicle_race/FinishLine.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/RaceDifficulty.h"
#include "vehicle_race/ShapeButtonBase.h"
#include "vehicle_race/SimplePlatform.h"
#include "vehicle_race/SpeedUpgradeButtonBase.h"
#include "vehicle_race/TutorialHandler.h"

namespace racetest {
namespace {

using engine::PlayerPrefs;

// Runs race bookkeeping against an in-memory preference store: each LevelFlowTest case gets its
// own small level table and the managers that read it. Where stored progress matters, it is seeded
// before Build; extra buttons, racers or table edits go in between Build and the first Frames
// call, because that first frame picks the level and lays the course. Wins then come either from a
// direct OnWin call or from cars driven through a real FinishLine, and the checks read back both
// the managers' fields and the stored LevelIndex and Level.
class LevelFlowTest : public RaceTest {
protected:
    // GameManager, GameDataManager and LEVELMANAGER in the race scene's order, over a table
    // of `levels` short levels.
    LEVELMANAGER* Build(int levels, bool start = true) {
        for (int i = 0; i < levels; ++i) {
            levelData l;
            l.level = i;
            l.platforms = {PlatformTypes::Road_1, PlatformTypes::Finish};
            // Each row offers the Stickman plus one other form, cycling through the values 1 to
            // 14: row 0 gets 1, row 1 gets 2, row 13 gets 14 and row 14 gets 1 again.
            l.vehicles = {VehicleType::Stickman, static_cast<VehicleType>(1 + i % 14)};
            table.Data.push_back(l);
        }
        // The batch stays open until Build returns, so the table, the templates and the level
        // count are all assigned before it closes.
        engine::AwakeBatch batch;
        gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        auto* data = engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>();
        data->levelData = &table;
        data->platforms = RaceContent::Get().platforms;
        lm = engine::GameObject::Create("LEVELMANAGER")->AddComponent<LEVELMANAGER>();
        // This has to match the number of rows in the table, since the stored index wraps by it:
        // with 10 levels a win on index 9 leads to index 0.
        lm->totalLevels = levels;
        (void)start;
        return lm;
    }
    // GameDataManager points at this table instead of owning one, so a row changed after Build
    // still reaches the course. Build only appends, so a test that builds again clears the rows
    // first.
    NewLevelDataSO table;
    GameManager* gm = nullptr;
    LEVELMANAGER* lm = nullptr;
};

TEST_F(LevelFlowTest, WinsAdvanceTheStoredLevelAndWrapAfterTheLast) {
    struct Case {
        // The two stored numbers move independently: the index picks a row and wraps, while the
        // level counts wins and keeps growing. From 9 and 12 a win gives index 0 but level 13.
        int storedIndex, storedLevel;
        int index, level;
    } cases[] = {{0, 0, 1, 1}, {4, 7, 5, 8}, {9, 12, 0, 13}};
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("LevelIndex", c.storedIndex);
        PlayerPrefs::SetInt("Level", c.storedLevel);
        table.Data.clear();
        Build(10);
        Frames(1);
        EXPECT_EQ(lm->curLevel, c.storedIndex);
        // The argument is the finishing place counted from zero, so 1 means second; it is kept as
        // playerPosition.
        lm->OnWin(1);
        EXPECT_EQ(PrefsManager::LevelIndex(), c.index);
        EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), c.level);
        EXPECT_EQ(lm->playerPosition, 1);
        // The managers go immediately, so the next pass does not build beside the old ones.
        // GameDataManager is reached through its static instance because the fixture keeps no
        // pointer to it.
        engine::Object::DestroyImmediate(gm->gameObject());
        engine::Object::DestroyImmediate(lm->gameObject());
        engine::Object::DestroyImmediate(GameDataManager::instance->gameObject());
    }
}

TEST_F(LevelFlowTest, AStoredIndexOutsideTheTableWrapsToALevelAndIsLoggedOnce) {
    // A damaged or older store: the race plays a level of the table, stores it, and the win
    // arithmetic cannot overflow (a win count at the top of the range saturates).
    struct Case {
        int storedIndex, storedLevel;
        int played, afterWinIndex, afterWinLevel;
    } cases[] = {{-1, 5, 9, 0, 6},
                 {10, 5, 0, 1, 6},
                 {2147483647, 2147483647, 2147483647 % 10, 2147483647 % 10 + 1, 2147483647},
                 {-2147483647 - 1, -3, 2, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedIndex);
        PlayerPrefs::SetInt("LevelIndex", c.storedIndex);
        PlayerPrefs::SetInt("Level", c.storedLevel);
        table.Data.clear();
        // Capturing starts before Build and is renewed on each pass, so a warning counts whether
        // it comes from Build or from the first frame, and none carries over from the previous
        // case.
        engine::LogCapture log;
        Build(10);
        Frames(1);
        EXPECT_EQ(lm->curLevel, c.played);
        // The corrected index is already stored before any win, so a race that is abandoned leaves
        // a valid store too.
        EXPECT_EQ(PrefsManager::LevelIndex(), c.played);
        EXPECT_FALSE(lm->levelData.platforms.empty()) << "the course of a real level is built";
        int warnings = 0;
        for (const std::string& t : log.Texts(engine::LogLevel::Warning))
            if (t.find("level index") != std::string::npos) ++warnings;
        EXPECT_EQ(warnings, 1);
        lm->OnWin(0);
        EXPECT_EQ(PrefsManager::LevelIndex(), c.afterWinIndex);
        EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), c.afterWinLevel);
        engine::Object::DestroyImmediate(gm->gameObject());
        engine::Object::DestroyImmediate(lm->gameObject());
        engine::Object::DestroyImmediate(GameDataManager::instance->gameObject());
    }
}

TEST_F(LevelFlowTest, TheFirstFourRacesAreTutorialRaces) {
    // 3 and 4 sit on either side of the limit. Only the win count is seeded, and no frame runs, so
    // the flag must already be set when Build returns.
    for (int stored : {0, 3, 4, 9}) {
        PlayerPrefs::SetInt("Level", stored);
        table.Data.clear();
        Build(10);
        EXPECT_EQ(gm->tutorial, stored <= 3) << stored;
        engine::Object::DestroyImmediate(gm->gameObject());
        engine::Object::DestroyImmediate(lm->gameObject());
        engine::Object::DestroyImmediate(GameDataManager::instance->gameObject());
    }
}

TEST_F(LevelFlowTest, ASecondWinInTheSameSceneChangesNothing) {
    std::map<std::string, int> events;
    GameServices::SetEventObserver([&](const std::string& e) { ++events[e]; });
    Build(10);
    Frames(1);
    lm->OnWin(2);
    // The second call reports a better place on purpose: if it got through, playerPosition would
    // drop from 2 to 0 and both stored numbers would reach 2.
    lm->OnWin(0);
    EXPECT_EQ(PrefsManager::LevelIndex(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 1);
    EXPECT_EQ(lm->playerPosition, 2);
    EXPECT_EQ(events["levelComplete 1"], 1);
    // The first win leaves a delayed GameFinished call pending, and the repeated win must not
    // cancel it.
    EXPECT_TRUE(lm->IsInvoking("GameFinished"));
}

TEST_F(LevelFlowTest, TheCourseIsBuiltEndToEndAndTheFormsGoToButtonsAndBrains) {
    Build(3);
    // Buttons of the interface: one per form, hidden until the level shows them.
    for (VehicleType t : {VehicleType::Stickman, VehicleType::Car, VehicleType::Boat}) {
        engine::GameObject* b = engine::GameObject::Create("Button");
        b->AddComponent<ShapeButtonBase>()->ButtonShape = t;
        b->SetActive(false);
        lm->buttons.push_back(b);
        engine::GameObject* u = engine::GameObject::Create("Upgrade");
        u->AddComponent<SpeedUpgradeButtonBase>()->vehicleType = t;
        u->SetActive(false);
        lm->speedUpgradeButtons.push_back(u);
    }
    VehicleMainController* ai = Racer(false);
    lm->aiManager = {ai->GetComponent<AIManager>()};
    // The row and the buttons overlap only in part: Stickman and Car are in both, Boat has a
    // button but is not offered, and Jeep is offered without a button.
    table.Data[0].vehicles = {VehicleType::Stickman, VehicleType::Jeep, VehicleType::Car};
    Frames(1);
    ASSERT_EQ(lm->placed.size(), 2u);
    // Segments are chained: each starts at the z of the previous one's end point, and the finish
    // position is where the Finish segment begins.
    EXPECT_EQ(lm->placed[1].startZ, lm->placed[0].platform->EndPoint().z);
    EXPECT_EQ(gm->finishPos.z, lm->placed[1].startZ);
    EXPECT_TRUE(lm->buttons[0]->activeSelf());
    EXPECT_TRUE(lm->buttons[1]->activeSelf());
    EXPECT_FALSE(lm->buttons[2]->activeSelf());
    EXPECT_TRUE(lm->speedUpgradeButtons[1]->activeSelf());
    // The Jeep has no button but is still given to every computer racer.
    const auto& offered = ai->GetComponent<AIManager>()->vehicles;
    // The brain receives the forms in the row's order, which puts the Jeep at index 1.
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[1]->data.vehicleType, VehicleType::Jeep);
}

TEST_F(LevelFlowTest, TheOpponentsReactSoonerTheMoreRacesThePlayerHasWon) {
    // The shipped bands (data/difficulty.json) scale each opponent's authored range: the same
    // level is harder at a higher win count, and the table's second time round harder still.
    const RaceDifficulty* difficulty = RaceDifficulty::Current();
    ASSERT_NE(difficulty, nullptr);
    // A huge starting value lets the first pass succeed. Later passes may equal the one before,
    // since two win counts can share a band; the strict drop is checked once, after the loop.
    float previous = 1e9f;
    for (int wins : {0, 4, 12, 24, 44, 88, 2147483647}) {
        SCOPED_TRACE(wins);
        PlayerPrefs::SetInt("Level", wins);
        table.Data.clear();
        Build(3);
        VehicleMainController* ai = Racer(false);
        AIManager* brain = ai->GetComponent<AIManager>();
        // The authored range must be set before the first frame, which multiplies both ends by the
        // scale; a scale of 0.8 would turn 0.5 to 1.0 into 0.4 to 0.8.
        brain->minDelay = 0.5f;
        brain->maxDelay = 1.0f;
        lm->aiManager = {brain};
        Frames(1);
        const float scale = difficulty->ReactionScaleFor(wins);
        EXPECT_FLOAT_EQ(brain->minDelay, 0.5f * scale);
        EXPECT_FLOAT_EQ(brain->maxDelay, 1.0f * scale);
        EXPECT_LE(brain->maxDelay, previous);
        previous = brain->maxDelay;
        engine::Object::DestroyImmediate(ai->gameObject());
        engine::Object::DestroyImmediate(gm->gameObject());
        engine::Object::DestroyImmediate(lm->gameObject());
        engine::Object::DestroyImmediate(GameDataManager::instance->gameObject());
    }
    EXPECT_LT(difficulty->ReactionScaleFor(44), difficulty->ReactionScaleFor(0));
}

TEST(RaceDifficultyData, BandsOutOfOrderOrNotFromZeroAreReportedWithTheirPointer) {
    testsupport::TempDir dir;
    const std::string path = dir.File("difficulty.json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load opens it.
    std::ofstream(path) << R"({"bands": [{"fromLevel": 2, "reactionScale": 1.2},
                                         {"fromLevel": 1, "reactionScale": 0}]})";
    RaceDifficulty d;
    engine::DataErrors errors;
    EXPECT_FALSE(RaceDifficulty::Load(path, d, errors));
    const std::string all = errors.Format();
    // One load must report all three faults instead of stopping at the first: a first band from 2,
    // a second band from 1 below it, and a scale of 0.
    for (const char* line :
         {"/bands/0/fromLevel: the first band starts at 0 wins",
          "/bands/1/fromLevel: bands go by fromLevel, ascending", "/bands/1/reactionScale"})
        EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
}

TEST_F(LevelFlowTest, ASegmentWithoutEndPointMakesTheNextOneStartAtTheOrigin) {
    engine::DataErrors errors;
    const nlohmann::json doc = nlohmann::json::parse(R"({
        "name": "NoEnd", "components": [{"type": "SimplePlatform", "PlatformType": "Road_2",
                                          "variants": []}],
        "children": [{"name": "Road", "tag": "Plateform", "layer": 8, "components": [
            {"type": "BoxCollider", "size": [14, 1, 40], "center": [0, -0.5, 20]},
            {"type": "PlateformBehaviour", "platformType": 1, "oppositeForce": 1, "Behaviour": "Road"}]}]})");
    auto prefab = engine::Prefab::FromJson(doc, "data/platforms/NoEnd.json", errors);
    ASSERT_TRUE(prefab) << errors.Format();
    Build(1);
    auto* data = GameDataManager::instance;
    // Build replaces the platform list with the shipped templates, so the insertion has to follow
    // it. At the front, the fixture is found ahead of the shipped Road_2.
    data->platforms.insert(data->platforms.begin(), {PlatformTypes::Road_2, prefab});
    table.Data[0].platforms = {PlatformTypes::Road_1, PlatformTypes::Road_2, PlatformTypes::Finish};
    Frames(1);
    ASSERT_EQ(lm->placed.size(), 3u);
    EXPECT_EQ(lm->placed[1].startZ, 20.f);
    EXPECT_EQ(lm->placed[2].startZ, 0.f);  // after the segment without end point
}

TEST_F(LevelFlowTest, TheFinishRanksEveryExitAndReportsThePlayersPositionOnce) {
    Build(1);
    table.Data[0].platforms = {PlatformTypes::Road_4};  // a plain road; the test's own line
    Frames(1);
    engine::GameObject* line = Solid("Untagged", {0, 2, 60}, {14, 4, 2}, true);
    // Solid puts its box on the ground layer, so the trigger is moved to the zone layer by hand.
    line->layer = race_layers::kZone;
    auto* finish = line->AddComponent<FinishLine>();
    // Two computer racers ahead, the player third, one computer racer behind.
    std::vector<VehicleMainController*> racers = {
        Racer(false, {-4.5f, 0.05f, 30.f}), Racer(false, {-1.5f, 0.05f, 25.f}),
        Racer(true, {1.5f, 0.05f, 20.f}), Racer(false, {4.5f, 0.05f, 10.f})};
    gm->vehicleMainControllers = racers;
    Frames(1);
    for (VehicleMainController* r : racers) SwitchNow(r, VehicleType::Car);
    // This course has no Finish segment to supply the position, so the test sets it to the centre
    // of its own line.
    gm->finishPos = {0, 0, 60};
    gm->StartRace();
    // The trigger spans z 59 to 61, and the line counts racers leaving it, not entering, so the
    // index is still 0 while the leader is inside.
    Seconds(2.3);  // the leader has entered: nothing yet
    EXPECT_EQ(finish->index, 0);
    Seconds(6);
    ASSERT_EQ(gm->finishers.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // All four drive the same form, so they finish in the order of their starting z, which is
        // the order of the vector. Places count from 0.
        EXPECT_EQ(gm->finishers[static_cast<size_t>(i)].racer, racers[static_cast<size_t>(i)]);
        EXPECT_EQ(gm->finishers[static_cast<size_t>(i)].position, i);
        EXPECT_FALSE(racers[static_cast<size_t>(i)]->gameStarted);
    }
    EXPECT_TRUE(lm->loadOnce);
    EXPECT_EQ(lm->playerPosition, 2);
    EXPECT_TRUE(lm->buttonDisabled);
    EXPECT_TRUE(CameraController::isFinal);
    // A second exit by the same racer still advances the line, but the win stays.
    finish->OnTriggerExit(racers[2]->collider);
    // Four racers have left once each, so the extra exit makes five; the stored level stays at 1
    // because the win is taken only once.
    EXPECT_EQ(finish->index, 5);
    EXPECT_EQ(lm->playerPosition, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 1);
}

TEST_F(LevelFlowTest, MovingToAFormsLevelStoresTheFirstLevelOfferingIt) {
    Build(5);
    engine::LogCapture log;
    // The search returns the first matching row: row 0 holds form 1 and row 1 holds form 2, so the
    // Jeep is found at index 1, which is also stored.
    lm->MoveCurrLevelToLevel(VehicleType::Jeep);  // level 1 offers Car, level 2 Jeep...
    EXPECT_EQ(lm->curLevel, 1);
    EXPECT_EQ(PrefsManager::LevelIndex(), 1);
    EXPECT_TRUE(log.Contains("Jeepdata: 0"));
    EXPECT_TRUE(log.Contains("vehicle: Car"));
    lm->MoveCurrLevelToLevel(VehicleType::Train);  // offered nowhere: nothing changes
    EXPECT_EQ(lm->curLevel, 1);
}

TEST_F(LevelFlowTest, TheTutorialHandFallsBackToTheZombieTruckAndStopsAfterTheButtonsGo) {
    Build(1);
    auto* tutorial = engine::GameObject::Create("Tutorial")->AddComponent<TutorialHandler>();
    std::map<VehicleType, ShapeButtonBase*> buttons;
    for (VehicleType t : {VehicleType::Car, VehicleType::Boat, VehicleType::ZombieTruck}) {
        engine::GameObject* b = engine::GameObject::Create("Button");
        auto* h = b->AddComponent<ShapeButtonBase>();
        h->ButtonShape = t;
        h->hand = engine::GameObject::Create("Hand", b->transform());
        h->hand->SetActive(false);
        tutorial->buttons.push_back(h);
        buttons[t] = h;
    }
    buttons[VehicleType::Boat]->gameObject()->SetActive(false);  // not offered
    tutorial->SetTutorial(VehicleType::Car);
    EXPECT_TRUE(tutorial->HandShown(VehicleType::Car));
    // The Boat's button is inactive, so the hand leaves the Car and goes to the ZombieTruck
    // instead; only one hand shows at a time.
    tutorial->SetTutorial(VehicleType::Boat);
    EXPECT_FALSE(tutorial->HandShown(VehicleType::Car));
    EXPECT_TRUE(tutorial->HandShown(VehicleType::ZombieTruck));
    buttons[VehicleType::ZombieTruck]->gameObject()->SetActive(false);
    tutorial->SetTutorial(VehicleType::Boat);  // no shown button left: no hand, no loop
    EXPECT_FALSE(tutorial->HandShown(VehicleType::ZombieTruck));
    // The Car's hand is brought back first, so that the calls after DisableButtons have a visible
    // state they could wrongly change.
    tutorial->SetTutorial(VehicleType::Car);
    lm->DisableButtons();
    tutorial->DisableTutorial();  // the buttons are gone: changes nothing
    EXPECT_TRUE(tutorial->HandShown(VehicleType::Car));
    tutorial->SetTutorial(VehicleType::ZombieTruck);
    EXPECT_TRUE(tutorial->HandShown(VehicleType::Car));
}

}  // namespace
}  // namespace racetest
