#pragma once
// The rewarded vehicle panel shown after some wins: a silhouette of the next rewarded vehicle
// fills a little with every win until the vehicle is unlocked; a rewarded ad unlocks it at once
// and makes the next race the first level that offers it. Progress is the pair "VehicleIndex"
// (which vehicle) and "VehiclePercentage" (share still to go: 1 = none done). Closing the panel
// continues to the win panel.
#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class RewardedVehicleData;

class RewardedPanelHandler : public engine::MonoBehaviour {
public:
    static constexpr float kNoThanksDelay = 2.f;
    static constexpr float kFlashStep = 0.2f;
    static constexpr float kNextPanelDelay = 3.f;
    static constexpr float kFillStep = 0.01f;  // per frame
    static constexpr float kCompleteBelow = 0.005f;

    engine::Text* UnlockPercentage = nullptr;
    RewardedVehicleData* data = nullptr;
    engine::GameObject* vehiclesParent = nullptr;
    engine::GameObject* nothanksButtons = nullptr;
    engine::GameObject* claimButton = nullptr;  // child 0: look before completion, 1: after
    engine::GameObject* confetti = nullptr;
    engine::GameObject* LightExplosion = nullptr;  // children: flashes shown in turn
    engine::GameObject* secondCanvas = nullptr;
    engine::GameObject* Parent = nullptr;
    engine::GameObject* currvehicle = nullptr;  // authored, not read
    float lerpSpeed = 0.f;                      // authored, not read
    float percentage = 1.f;
    float movePercentage = 0.f;
    int vehicleIndex = 0;
    engine::Image* fillImage = nullptr;
    bool stopLerping = false;
    bool unlocked = false;
    bool updateOnce = false;
    int explosionIndex = 0;

    // Bound to the claim control: the ad unlock, or (once the vehicle is complete) continue.
    void OnClickClaim();
    void OnCLickUnlockButton();
    void OnClickNoThanksButton();
    void UnlockVehicle();
    void SavePercentage();
    void OpenNextPanel();
    void EnableNoThanksButton();

    // "25%" for p = 0.75: the share done, clamped to 0..100, no decimals.
    static std::string ProgressText(float p);

    void OnEnable() override;
    void Update() override;

private:
    void ShowProgress(float p);
    engine::Coroutine Flashes();
    bool claiming_ = false;
    bool closed_ = false;
};
