#pragma once
// The town's authored content (data/meta/town.json): walker tuning, the layout (bounds, gate,
// door, guide line), the stalls bought with cash, the rewarded pads, the drop-in points, the
// coin fountains, the bobbing props and the colours. Positions are world units on the ground
// plane (y up); `key` is the name of a pad's parent object, the preference key it saves under.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "meta/WalkerValues.h"

namespace engine {
class Prefab;
}

struct TownBox {
    engine::Vector3 position{};
    engine::Vector3 size{1, 1, 1};
    engine::Color color = engine::Color::white();
};

struct TownStall {
    std::string key;
    int price = 0;
    engine::Vector3 position{};
    TownBox building;          // the building that appears (world position of its base)
    bool Firstpoint = false;   // the first building: opens the other room
    bool inOtherRoom = false;  // hidden until the other room opens
};

// What a rewarded pad grants; the numbers are the data's fixed values.
enum class TownRewardKind : int { Item = 0, Building = 1, Atm = 2, CashBag = 3 };

struct TownRewardPad {
    std::string key;
    TownRewardKind kind = TownRewardKind::Item;
    engine::Vector3 position{};
    TownBox item;          // the item or building shown by the grant (Item, Building)
    int RewardAmount = 0;  // Atm, CashBag
    float time = 1.f;      // fill per physics step, [0, 1]
    bool inOtherRoom = false;
};

struct TownFountain {
    engine::Vector3 position{};
    engine::Vector3 endingPosition{};
    int totalNumOfCoins = 0;
    float speed = 1.f;  // flight seconds
    float Delay = 0.f;
    float every = 2.f;  // seconds between launches
    // The coin template (meta/coin.json) with this fountain's speed and Delay.
    std::shared_ptr<const engine::Prefab> coin;
};

struct TownProp {
    TownBox box;
    engine::Vector3 amplitude{3, 3, 3};
    engine::Vector3 velocity{0.08f, 0.08f, 0.08f};  // radians per frame
};

struct TownTable {
    WalkerValues walker;
    WalkerBoost boost;
    engine::Vector3 walkerStart{};
    float walkerRadius = 0.5f;
    float SkeetsTime = 7.f;
    float idleNoticeAfter = 0.f;  // seconds; 0 switches the idle-ad notice off

    engine::Vector2 boundsMin{-30, -30}, boundsMax{30, 30};  // x and z
    // z of the fence between the first room and the other room (standing until it opens).
    float roomWall = 0.f;
    engine::Vector3 endGate{}, EntPt{}, guideLineOrigin{};
    TownBox finishDoor;
    TownBox otherRoom;  // the floor of the part opened after the first building

    std::vector<TownStall> stalls;
    std::vector<TownRewardPad> rewardPads;
    std::vector<engine::Vector3> CashPts, bootPts;
    std::vector<TownFountain> fountains;
    std::vector<TownProp> props;

    // Templates of the dropped-in items (meta/cash_pot.json, meta/hover_pad.json), loaded with
    // the table by TownContent.
    std::shared_ptr<const engine::Prefab> cashPot, hoverPad;

    engine::Color ground = engine::Color::white();
    engine::Color pad = engine::Color::white();
    engine::Color path = engine::Color::white();

    const TownStall* FirstStall() const;
    // Keys saved by more than one stall or pad (allowed: they share one integer), each once.
    std::vector<std::string> SharedKeys() const;
};
