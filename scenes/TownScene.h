#pragma once
// Scene 2, the idle town, built from the town's content (data/meta/town.json and its
// templates) and the scene's tunables (TownSceneSettings): the ground, the fence of the other
// room, the cash stalls with their buildings, the rewarded pads (items, buildings, the ATM, the
// cash bag), the drop-in points of the cash pots and hover-board pads, the coin fountains, the
// bobbing props, the finish door, the guide line, the walker on a dynamic body that walls
// stop, the camera over it, the sun, the scene's sound, and the interface (joystick, cash
// counter, exit button, boost indicator, idle-ad notice, fade, price rings over the pads).
// With --autoplay the town bot plays it.
#include <vector>

namespace engine {
class Button;
class GameObject;
class Joystick;
}  // namespace engine
class SceneBuild;
struct TownSceneSettings;
struct TownTable;
class idleManager;
class Meta_PlayerController;
class UnlockStall;
class RewardBtn;
class TownAutoplay;
class UIUpdate;

// What the town's build hands to its extensions (and what tests read), once every object
// exists and before the first frame.
struct TownSceneRefs {
    idleManager* manager = nullptr;
    Meta_PlayerController* walker = nullptr;
    engine::Joystick* joystick = nullptr;
    engine::Button* exitButton = nullptr;
    UIUpdate* counter = nullptr;
    std::vector<UnlockStall*> stalls;    // in the table's order
    std::vector<RewardBtn*> rewardPads;  // in the table's order
    engine::GameObject* finishDoor = nullptr;
    TownAutoplay* bot = nullptr;  // null unless --autoplay
};

// The program's town: the content of the program's set, options from the launch options.
void BuildTownScene(SceneBuild& build, const TownSceneSettings& settings);
// Tools and tests choose the table and whether the bot plays.
void BuildTownScene(SceneBuild& build, const TownSceneSettings& settings, const TownTable& town,
                    bool autoplay, bool quitWhenDone);
