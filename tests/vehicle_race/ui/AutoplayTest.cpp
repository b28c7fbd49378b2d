// The autoplay bot plays races end to end through the interface: it taps start, buys an
// upgrade, declines the result panels, and the scene goes through the loader to the next race.
// From a fresh preference store every race leaves the cash, level and rewarded vehicle progress
// stored as the rules say.
#include <gtest/gtest.h>

#include <algorithm>

#include "boot/PrefsManager.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/vehicle_race/ui/RaceUiFixture.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ui/RaceUiBot.h"
#include "vehicle_race/ui/RewardedPanelHandler.h"
#include "vehicle_race/ui/RewardedVehicleData.h"
#include "vehicle_race/ui/UiManager.h"

using raceuitest::RaceUiTest;

namespace {

using Autoplay = RaceUiTest;

TEST_F(Autoplay, SeveralRacesFromAFreshStoreStoreWhatTheRulesSay) {
    RaceSceneOptions options;
    options.autoplay = true;
    LoadRace(options);
    const int races = 4;

    struct Expect {
        int cash = 0, vehicleIndex = 0;
        float percentage = 1.f;
    };
    uint64_t scene = 0;
    int won = 0, startCash = 0, startVehicle = 0;
    float startPercentage = 1.f;
    bool finished = false, checked = false;
    int spent = 0;
    for (int frame = 0; frame < 60 * 60 * 5 && won < races; ++frame) {
        Frames(1);
        if (engine::SceneManager::GetActiveScene().buildIndex() != 1 || !UiManager::instance)
            continue;
        UiManager& m = manager();
        if (m.GetInstanceID() != scene) {  // a new race scene
            scene = m.GetInstanceID();
            startCash = PrefsManager::UserCash();
            startVehicle = PrefsManager::VehicleIndex();
            startPercentage = PrefsManager::VehiclePercentage();
            EXPECT_EQ(m.cash, startCash);
            finished = checked = false;
        }
        LEVELMANAGER* lm = LEVELMANAGER::Instance;
        // The row shows the form the player has, whoever switched it.
        if (m.raceStarted() && !finished && !lm->buttonDisabled) {
            const VehicleType form = ui().formHandlers.front()->player->newVehicleType;
            for (ShapeTransfromButtonHandler* b : m.vehicleButtons)
                if (b->IsShown() && b->selected->activeSelf() != (b->ButtonShape == form)) {
                    ADD_FAILURE() << "race " << won + 1 << ": " << ToString(b->ButtonShape)
                                  << " looks wrong while the player is " << ToString(form);
                    break;
                }
        }
        if (!finished && lm && lm->loadOnce) {
            finished = true;
            spent = startCash - m.cash;
            EXPECT_GE(spent, 0);
        }
        if (finished && !checked && Shown(m.winPanel)) {
            checked = true;
            ++won;
            SCOPED_TRACE("race " + std::to_string(won));
            EXPECT_EQ(engine::PlayerPrefs::GetInt("Level", -1), won);
            EXPECT_EQ(PrefsManager::LevelIndex(), won % LevelCount());
            const int position = std::min(lm->playerPosition, 3);
            EXPECT_EQ(PrefsManager::UserCash(), startCash - spent + 350 - 50 * position);

            // The rewarded vehicle panel ran before the win panel unless the levels wrapped.
            Expect e{0, startVehicle, startPercentage};
            if (lm->curLevel > 0 && startVehicle < m.rewardedVehicleIndex) {
                if (startVehicle == 0) {
                    e.vehicleIndex = 1;
                    e.percentage = 1.f;
                } else {
                    const RewardedVehicleData* v = ui().rewardedPanel->vehiclesParent->transform()
                                                       ->GetChild(startVehicle)
                                                       ->GetComponent<RewardedVehicleData>();
                    const int d = v->levelUnlocked - lm->curLevel;
                    const float move = d >= 2 ? startPercentage - startPercentage / d : 0.f;
                    if (move <= 0.005f) {
                        e.vehicleIndex = startVehicle + 1;
                        e.percentage = 1.f;
                    } else {
                        e.percentage = move;
                    }
                }
            }
            EXPECT_EQ(PrefsManager::VehicleIndex(), e.vehicleIndex);
            EXPECT_NEAR(PrefsManager::VehiclePercentage(), e.percentage, 1e-5f);
        }
    }
    EXPECT_EQ(won, races);
    EXPECT_EQ(PrefsManager::VehicleIndex() >= 1, true) << "the first win gave vehicle 0";
}

TEST_F(Autoplay, TapFormPressesTheShownButton) {
    RaceSceneOptions options;
    options.autoplay = true;
    options.testing = true;
    for (int i = 0; i < LevelCount(); ++i)
        if (Forms(i).size() >= 3) options.level = i;
    LoadRace(options);
    const std::vector<VehicleType> offered = Forms(options.level);
    RaceUiBot* bot = ui().root->GetComponent<RaceUiBot>();
    ASSERT_NE(bot, nullptr);
    EXPECT_FALSE(bot->TapForm(offered[1])) << "covered by the menu";
    Seconds(1.5 + 1.5 + 0.3 * offered.size() + 0.5);
    ASSERT_TRUE(manager().raceStarted()) << "the bot tapped start";

    VehicleMainController* player = ui().formHandlers.front()->player;
    for (VehicleType form : offered) {
        if (form == VehicleType::HoverBoard || form == player->newVehicleType) continue;
        ASSERT_TRUE(bot->TapForm(form));
        EXPECT_EQ(player->newVehicleType, form);
        EXPECT_TRUE(ui().FormButton(form)->selected->activeSelf());
        break;
    }
    for (int t = 0; t < kVehicleTypeCount; ++t) {
        const auto form = static_cast<VehicleType>(t);
        if (std::find(offered.begin(), offered.end(), form) == offered.end()) {
            EXPECT_FALSE(bot->TapForm(form)) << "no button for " << ToString(form);
        }
    }
}

TEST_F(Autoplay, TheBotCannotTakeAFormTheLevelHasNoButtonFor) {
    // Balls only the ZombieTruck breaks, on a level offering the Stickman and the Car: the bot
    // sees the ball and wants the truck, but there is no button for it, so the player waits at
    // the ball as a person would.
    NewLevelDataSO table;
    levelData level;
    level.platforms = {PlatformTypes::Road_1, PlatformTypes::Road_Ball_Hurdle,
                       PlatformTypes::Road_2, PlatformTypes::Finish};
    level.vehicles = {VehicleType::Stickman, VehicleType::Car};
    table.Data.push_back(level);
    RaceSceneOptions options;
    options.autoplay = true;
    options.testing = true;
    options.levels = &table;
    LoadRace(options);
    VehicleMainController* player = ui().formHandlers.front()->player;
    bool tookCar = false;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        Frames(1);
        ASSERT_NE(player->newVehicleType, VehicleType::ZombieTruck) << "at frame " << frame;
        tookCar = tookCar || player->newVehicleType == VehicleType::Car;
    }
    EXPECT_TRUE(tookCar) << "the offered form is taken by its button";
    EXPECT_FALSE(LEVELMANAGER::Instance->loadOnce) << "no way past the balls";
}

TEST_F(Autoplay, BeforeAJumpRampTheBotTakesAFormThePadLaunches) {
    // The Car is the faster road form, but the ramp's pad throws only the bikes over the sand
    // pit: the bot rides the HeavyBike over the pad, as a player who knows the course would.
    NewLevelDataSO table;
    levelData level;
    level.platforms = {PlatformTypes::Road_1, PlatformTypes::Road_2, PlatformTypes::Road_JumpRamp,
                       PlatformTypes::Road_2, PlatformTypes::Finish};
    level.vehicles = {VehicleType::Stickman, VehicleType::Car, VehicleType::HeavyBike};
    table.Data.push_back(level);
    RaceSceneOptions options;
    options.autoplay = true;
    options.testing = true;
    options.levels = &table;
    LoadRace(options);
    VehicleMainController* player = ui().formHandlers.front()->player;
    const float ramp = LEVELMANAGER::Instance->placed[2].startZ;
    bool onRoadInCar = false, inPit = false;
    VehicleType overPad = VehicleType::Stickman;
    for (int frame = 0; frame < 60 * 30 && player->transform()->position().z < ramp + 30.f;
         ++frame) {
        Frames(1);
        const engine::Vector3 p = player->transform()->position();
        const VehicleType form = player->currcontroller->data.vehicleType;
        onRoadInCar = onRoadInCar || (p.z < ramp && form == VehicleType::Car);
        if (p.z > ramp + 12.f && p.z < ramp + 14.f) overPad = form;
        // The pit's floor is 2 below the road from 15 to 25 into the segment.
        inPit = inPit || (p.z > ramp + 16.f && p.z < ramp + 24.f && p.y < -1.5f);
    }
    ASSERT_GE(player->transform()->position().z, ramp + 30.f) << "the bot got past the ramp";
    EXPECT_TRUE(onRoadInCar) << "the plain road is driven in the Car";
    EXPECT_EQ(overPad, VehicleType::HeavyBike);
    EXPECT_FALSE(inPit) << "the launched bike clears the pit";
}

}  // namespace
