#pragma once
// The race camera of both race modes: follows one target from behind and above. Before the
// race it holds a start framing; when the race starts it blends to the follow framing in about
// 0.7 s; while following it turns to a target yaw and drifts to a target offset (set by the
// player's racer on every form change); at the finish it freezes. It can play a short vertical
// shake. All camera work runs in LateUpdate, after every other per-frame update.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class CameraController : public engine::MonoBehaviour {
public:
    static inline CameraController* inst = nullptr;
    static inline bool stopMovement = false;
    static inline bool isSetup = false;
    static inline bool NotStuntObstacle = false;
    static inline bool isFinal = false;
    static inline bool playSlowmotion = false;

    engine::Transform* target = nullptr;
    float newRotation = 0.f;  // degrees (the follow framing's yaw, minus 360)
    float angleLerpT = 0.f;
    float yRotationSpeed = 1.f;  // per second
    bool isFirstTime = true;
    bool firstTouch = false;
    float rotationSpeed = 5.f;
    engine::Vector2 distanceChangeMinMax{-15.f, 15.f};
    engine::Vector2 speedAnglesMinMax{-32.f, -15.f};
    engine::Vector2 horizontalAnglesMinMax{15.f, 25.f};
    engine::Vector2 transitionSpeedMinMax{2.f, 25.f};
    float speedLerpValue = 0.f;
    float firstTimeLerp = 0.f;
    float startDistance = 28.f;
    float startHorizontalAngle = 25.f;
    float startVerticleAngle = -20.f;
    engine::Vector3 posOffset{};
    engine::Vector3 constantOffset{};
    engine::Vector3 newLerpOfset{};
    float lerpOfsetT = 0.f;
    float changeFactor = 1.f;  // per second
    bool canYSmooth = false;
    bool isConvertingToNormalFollow = false;
    float distanceY = 0.f;
    float initialPos = 0.f;
    float time = 1.f;
    float ladderTimeLerp = 0.f;
    float diffTimeLerp = 0.f;
    engine::Vector2 zMinMax{0.f, 0.f};  // x upper bound, y lower bound
    float diffZ = 0.f;
    float constantChangeSpeed = 6.f;
    float shakeIntensity = 1.f;  // 0.2 .. 5
    float yOffSet = 0.f;
    bool NotStuntObstacleInstance = false;
    // At the finish, instead of freezing, keep the target in the picture for the finish shot:
    // the camera swings to the side and closes in while the racer drives on. Set by the race's
    // effects, so a race without pictures keeps the frozen camera.
    bool followThroughFinish = false;
    // Units along the course (+z) the follow framing moves ahead of the target, so more of the
    // course ahead shows above a race's buttons; blended in with the start blend.
    float lookAhead = 0.f;

    // Shake after `delay` seconds; a shake already running restarts from offset 0.
    void PlayShake(float delay);
    float DifferenceZ() const { return diffZ; }
    // Clamped to the zMinMax bounds (below y gives y, above x gives x).
    void SetDifferenceZ(float value);
    // A short push of the picture along the view (units; positive toward the target, negative
    // away), out and back over `seconds`: the morph's kick, a stuck racer's bump. It adds to
    // whichever framing runs and leaves the framing itself alone; a new kick replaces one
    // still running.
    void Kick(float distance, float seconds = 0.22f);
    // The kick's current push (units along the view).
    float kickOffset() const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Coroutine Shake(float delay);
    void NormalFollow(float dt);
    void VerticalFollow(float dt);
    void HandBack(float dt);
    void ClampDiffZ();
    void FinishFollow(float dt);
    engine::CoroutineHandle shake_;
    float kickDistance_ = 0.f, kickSeconds_ = 0.f, kickAge_ = -1.f;
    bool finishStarted_ = false;
    float finishAge_ = 0.f;
    engine::Vector3 finishOffset_{};
};
