// The finish: racers counted once each in the order they cross, the player's position, and
// what the race hands to its interface (or does itself without one).
#include "boot/CameraController.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/DinoRaceInterface.h"
#include "dino_race/LevelEndingDetection.h"
#include "dino_race/LevelManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "tests/dino_race/DinoFixture.h"

using namespace dinotest;

namespace {

class RecordingInterface : public DinoRaceInterface {
public:
    std::vector<int> ended;
    int failed = 0;
    void LevelEnded(int playerRaceIndex) override { ended.push_back(playerRaceIndex); }
    void LevelFailed() override { ++failed; }
};

class DinoFinish : public DinoTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(loaded) << loadProblems;
        Race({DinoType::Struthiomimus}, {}, 3);
        finish = engine::GameObject::FindWithTag("Level")
                     ->GetComponentInChildren<LevelEndingDetection>();
        ASSERT_NE(finish, nullptr);
    }
    void TearDown() override { DinoRaceInterface::current = nullptr; }
    // Puts a racer inside the finish volume (End starts at z 24, its finish is 8 further).
    void Cross(MainController* r, float z = 32.f) {
        r->rb->SetPosition({r->transform()->position().x, 0.05f, z});
        Frames(2);
    }
    LevelEndingDetection* finish = nullptr;
};

TEST_F(DinoFinish, PlayerAfterTwoComputersIsThirdAndEachCountsOnce) {
    RecordingInterface ui;
    DinoRaceInterface::current = &ui;
    MainController* player = refs.player;
    Cross(refs.racers[1]);
    Cross(refs.racers[2]);
    Cross(refs.racers[1], 20.f);  // back out
    Cross(refs.racers[1]);        // and in again: not counted twice
    EXPECT_EQ(finish->playersPassed(), 2);
    EXPECT_TRUE(ui.ended.empty());
    Cross(player);
    EXPECT_EQ(finish->playersPassed(), 3);
    EXPECT_EQ(player->finishPosition, 3);
    EXPECT_EQ(ui.ended, std::vector<int>{3});
    Cross(refs.racers[3]);
    EXPECT_EQ(finish->playersPassed(), 4);
    EXPECT_EQ(ui.ended.size(), 1u);
    // The interface pays the reward; the race only moves the level position on.
    EXPECT_EQ(DinoProgress::Gold(), 0);
    EXPECT_EQ(DinoProgress::LevelIndexer(), 1);
    EXPECT_EQ(refs.levelManager->currentLevelState, LevelSate::ToBeStarted);
}

TEST_F(DinoFinish, WithoutAnInterfaceTheRaceClosesItself) {
    Cross(refs.player);
    LevelManager* lm = refs.levelManager;
    EXPECT_EQ(lm->currentLevelState, LevelSate::Won);
    EXPECT_TRUE(CameraController::stopMovement);
    EXPECT_EQ(DinoProgress::Gold(), lm->leveRewardValue);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("UserGoldBars"), 150);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelIndexer"), 1);
}

TEST_F(DinoFinish, SequencedLevelsFollowTheStoredPosition) {
    LevelManager* lm = refs.levelManager;
    lm->testLevel = false;
    lm->levels.resize(4);
    struct Case {
        int stored, level;
    } cases[] = {{0, 0}, {3, 3}, {4, 0}, {9, 1}};
    for (const Case& c : cases) {
        DinoProgress::SetLevelIndexer(c.stored);
        EXPECT_EQ(lm->LevelIndexerToLevID(), c.level) << "stored " << c.stored;
    }
    lm->levelShuffleType = LevelShuffleType::Random;
    for (int i = 0; i < 20; ++i) {
        const int id = lm->LevelIndexerToLevID();
        EXPECT_GE(id, 0);
        EXPECT_LT(id, 4);
    }
    lm->levelShuffleType = static_cast<LevelShuffleType>(5);
    EXPECT_EQ(lm->LevelIndexerToLevID(), 0);
}

}  // namespace
