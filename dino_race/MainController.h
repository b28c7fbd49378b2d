#pragma once
// One dino racer (the player's or a computer's): a physics body that runs forward along the
// course, carrying one form (DinoController) per species as child objects, one active at a
// time. It probes ahead and below (front and bottom rays at the end of every frame, a ground
// ray every fixed step; all against controllerDetectionLayer), derives the platform behaviours
// from what it hit, and moves by direct position moves along its forward axis.
#include <vector>

#include "dino_race/DinoEnums.h"
#include "dino_race/DinoStats.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Collider;
class ParticleSystem;
class Rigidbody;
class Text;
}  // namespace engine
class AI_Handler;
class DinoController;
class ObstacleBehaviour;

class MainController : public engine::MonoBehaviour {
public:
    static inline MainController* playerInstance = nullptr;

    PlayerType playerType = PlayerType::Player;
    uint32_t controllerDetectionLayer = 0;
    engine::ParticleSystem* conversionParticles = nullptr;
    bool isInitialized = false;
    std::vector<DinoController*> _dinoControllers;
    DinoController* currentActivatedDinoController = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::Collider* lastDetectedFrontCollider = nullptr;
    engine::Collider* lastDetectedGroundCollider = nullptr;
    ObstacleBehaviour* lastDetectedFrontObBehaviour = nullptr;
    ObstacleBehaviour* lastDetectedGroundObBehaviour = nullptr;
    bool _frontObExists = false;
    bool _bottomObExists = false;
    float currentSpeed = 0.f;  // units per second, forward
    bool isGrounded = false;
    bool isTransiting = false;  // a switch is under way; further switches are refused
    bool died = false;
    float dinoHeight = 0.f;         // half the active form's collider height, world units
    float frontObstacleDist = 0.f;  // 0 when the front ray missed
    float heightFromBottomObstacle = 0.f;
    float speedModifier = 1.f;  // a stopper sets 0 for good
    engine::Quaternion _targetGroundRot = engine::Quaternion::identity();
    Behaviours _lastDetectedBehaviours = Behaviours::None;
    DinoControllerStats _controllerStats;
    float _levelBasedSpeedModifier = 1.f;
    AI_Handler* _aiHandler = nullptr;
    engine::Text* playerNameText = nullptr;

    // Set by the finish volume.
    bool crossedFinish = false;
    int finishPosition = 0;
    // The pop-up of a new form back to its growth scale, seconds.
    float popingUpTime = 0.25f;

    void Initialize();
    void SwitchToDino(DinoType dinoType);
    DinoController* GetDinoController(DinoType type) const;
    void AnimateNewDino(float popingUpTime);
    void TransitionCompleted();
    // The physics step, driven by the active form while DinoController::CanRun is set.
    void OverridenFixedUpdate();
    void DetectFrontPlatform(float rayLengthMultiplier);
    void DetectBottomPlatform();
    // What the racer stands on or faces: ahead overrides below; the last value stays when
    // neither probe hit.
    Behaviours CurrentDetectedBehaviours();
    void UpdateDinoControllerStats();
    void UpdatePlayerName();
    // The active form's species; Struthiomimus before the first switch.
    DinoType currentDinoType() const;

    // Every racer of the loaded scenes, in creation order.
    static const std::vector<MainController*>& All();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    engine::Coroutine EndOfFrameProbes();
    void FollowStatsSpeed(float dt);
    engine::CoroutineHandle _popUp;
};
