#pragma once
// The town's scene controller (one per town scene; `Instance` is the live one): scene start
// (music, banner, the exit button after 5 s, "MetaStart_" + level index), the guide line from
// its origin to the walker, the first building's handling ("rendererIndex"), the dropped-in
// cash pots and hover-board pads, the hover-board boost of SkeetsTime seconds, the visit end
// (fade, 1.2 s at the door or 0.5 s from the exit button, then back to the race through the
// loader), the cash count-up and the idle-ad notice.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class LineRenderer;
class Prefab;
class Text;
class Transform;
}  // namespace engine
class Meta_PlayerController;
class UnlockStall;

class idleManager : public engine::MonoBehaviour {
public:
    static inline idleManager* Instance = nullptr;

    engine::Ref<Meta_PlayerController> controller;
    engine::Ref<engine::GameObject> OtherRoom;
    engine::Ref<engine::GameObject> endGate;
    engine::Ref<engine::LineRenderer> TutorialRenderer;
    engine::Ref<UnlockStall> FirstBuilding;
    engine::Vector3 Pos{};
    bool AllOwToFollowTrail = false;
    std::vector<engine::Ref<engine::Transform>> CashPts, bootPts;
    std::shared_ptr<const engine::Prefab> Cashpot, boot;
    engine::Ref<engine::GameObject> BootsUI;
    engine::Ref<engine::Image> BootsFillimage;
    float SkeetsTime = 7.f;
    engine::Ref<engine::GameObject> temp;
    engine::Ref<engine::GameObject> ExitBtn;
    engine::Ref<engine::GameObject> FadeScreen;
    engine::Vector3 EntPt{};
    float MetaTime = 4.5f;
    engine::Ref<engine::GameObject> ADSCanvas;
    engine::Ref<engine::Text> ADSText;
    // Seconds without a touch before the idle-ad notice counts down (0: never).
    float idleNoticeAfter = 0.f;

    void PlayerCompleteMeta(bool OnGate);
    void FirstStallUnlocked(UnlockStall* _FirstBuilding);
    void ActiveSkeets();
    void DeActiveSkeets();
    void ActiveRewardedItems();
    // Shows the count from startvalue to EndValue over Time seconds. RewardAmount is stored at
    // once, not when the count ends, so no scene change or stopped tween can lose it.
    void AnimateText(int startvalue, int EndValue, float Time, int RewardAmount);
    void ShowAd();
    void ResetMetaTime();
    void ActiveExitBtn();
    void LoadNextScene();
    bool boosted() const { return boosted_; }
    bool ending() const { return ending_; }

    // "rendererIndex": how often the first building's unlock was handled.
    static int index();
    static void SetIndex(int value);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static constexpr const char* kRendererIndexKey = "rendererIndex";
    static constexpr const char* kNoticeText = "Showing Ads In ";
    static constexpr float kExitButtonDelay = 5.f;
    static constexpr float kGateEndDelay = 1.2f;
    static constexpr float kButtonEndDelay = 0.5f;

private:
    static std::string LevelIndexText();
    void DropIn(engine::Transform* item, float minSeconds, float maxSeconds);
    bool begun_ = false;
    bool boosted_ = false;
    bool ending_ = false;
    float idleTimer_ = 0.f;
};
