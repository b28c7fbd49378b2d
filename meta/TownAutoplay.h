#pragma once
// The town's autoplay bot. It plays with the on-screen joystick, pressing and dragging it
// through the pointer event system as a thumb would: it walks along the town's avenue to each
// stall it can pay into (in the table's order, the first building first), stands on it until
// the building appears or the cash runs out, takes one rewarded ad (the ATM, a building pad or a
// hover-board pad, in turn from visit to visit) when it can be had, then leaves through the finish
// door once the other room is open, or with the exit button before that. A visit is capped in time;
// the exit button ends it then.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Joystick;
class Transform;
}  // namespace engine
class Meta_PlayerController;
class RewardBtn;
class UnlockStall;
class idleManager;

class TownAutoplay : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<Meta_PlayerController> walker;
    engine::Ref<idleManager> manager;
    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::GameObject> otherRoom;
    engine::Ref<engine::Transform> door;
    std::vector<engine::Ref<UnlockStall>> stalls;  // in the order to buy them
    engine::Ref<RewardBtn> atm;
    std::vector<engine::Ref<RewardBtn>> buildingPads;  // buildings granted for an ad
    std::vector<engine::Ref<engine::Transform>> bootPts;
    float avenueX = 0.f;         // the free lane the bot walks along
    float firstPause = 1.f;      // seconds before the first step
    float goalSeconds = 25.f;    // the most spent on one goal
    float visitSeconds = 120.f;  // the most spent in the town
    // After a visit with --autoplay --headless and no time limit the program ends.
    bool quitWhenDone = false;

    enum class Goal { None, Stall, Atm, BuildingPad, Boost, Door, ExitButton, Done };
    Goal goal() const { return goal_; }

    static void ResetVisits() { visits_ = 0; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // Walks toward `to` by the avenue; true once there (within `near`).
    bool WalkTo(const engine::Vector3& to, float near);
    void Stick(engine::Vector2 axes);  // (0, 0): thumb lifted
    void Choose();
    bool FullScreenAd() const;

    Goal goal_ = Goal::None;
    engine::Vector3 target_{};
    engine::Ref<UnlockStall> stall_;
    engine::Ref<engine::Transform> boost_;
    std::vector<const void*> tried_;
    float clock_ = 0.f;
    float goalClock_ = 0.f;
    float standClock_ = 0.f;
    bool held_ = false;
    bool adTaken_ = false;
    int adTurn_ = 0;
    static inline int visits_ = 0;  // of this run, for the turn of the ads
};
