#pragma once
// The race's feedback in pictures and camera, read from the racers each frame (the race never
// knows of it):
// - a morph: a puff in the racer's colour and the new form's, and for the player a short
//   camera kick;
// - the player stuck in a form that cannot move on: a bump of the camera, dust, and a pulse on
//   the button of a shown form that moves there (the breaker form in front of a ball);
// - a fast form: speed lines at the screen's edges, a wider field of view and a dust trail
//   (spray on water);
// - the camera framed a little ahead of the player, so the next segment shows above the
//   buttons;
// - the finish: confetti, the position pop-up (its own look for a win), the stripe taken away
//   and the camera following through the line.
// Built only when the race is drawn (RaceVisualsWanted), so a headless race runs without it;
// it moves no body and draws no random number of the game's.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "vehicle_race/RaceEnums.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class ParticleSystem;
class RectTransform;
}  // namespace engine

class CameraController;
class ShapeTransfromButtonHandler;
class StripeFade;
class VehicleMainController;

class RaceFeel : public engine::MonoBehaviour {
public:
    struct Setup {
        VehicleMainController* player = nullptr;
        std::vector<VehicleMainController*> racers;  // the player among them
        std::vector<ShapeTransfromButtonHandler*> buttons;
        CameraController* rig = nullptr;
        engine::GameObject* gameplay = nullptr;  // the race screen the lines and pop-up go on
        StripeFade* stripe = nullptr;
    };
    // Creates the effects and the component (on a new object of the scene being built).
    static RaceFeel* Build(const Setup& setup);

    // Speeds (units per second along the course) between which a form starts to feel fast and
    // feels fully fast.
    static constexpr float kFastFrom = 9.5f;
    static constexpr float kFastFull = 16.f;
    static constexpr float kStuckSpeed = 0.6f;     // below this the player is not getting on
    static constexpr float kStuckSeconds = 0.25f;  // for this long
    static constexpr float kPulseEvery = 1.4f;     // seconds between pulses while stuck
    static constexpr float kFovBoost = 11.f;       // degrees at full speed
    static constexpr float kLookAhead = 2.5f;      // units the camera frames ahead of the racer

    // The shown form that moves best where the player is stuck (false when none does).
    bool RightForm(VehicleType& out) const;
    // Smoothed player speed, and how fast it feels (0..1).
    float speed() const { return speed_; }
    float fastBlend() const { return fast_; }
    bool stuck() const { return stuckFor_ >= kStuckSeconds; }

    void Start() override;
    void LateUpdate() override;

private:
    struct Watch {
        VehicleMainController* racer = nullptr;
        engine::ParticleSystem* puff = nullptr;
        engine::ParticleSystem* sparks = nullptr;
        bool morphing = false;
    };
    struct Line {
        engine::RectTransform* rect = nullptr;
        engine::Image* image = nullptr;
        engine::Vector2 dir;
        float phase = 0.f, speed = 1.f;
    };

    void Morphs();
    void Stuck(float dt);
    void Speed(float dt);
    void Finish();
    void PulseButton(VehicleType type);
    // The gold ring round that form's button ("Hint"), every other ring hidden (`on` false:
    // every ring hidden).
    void ShowHint(VehicleType type, bool on);

    Setup setup_;
    engine::Camera* camera_ = nullptr;
    std::vector<Watch> watches_;
    std::vector<Line> lines_;
    engine::GameObject* linesRoot_ = nullptr;
    engine::ParticleSystem* dust_ = nullptr;   // the bump's burst
    engine::ParticleSystem* trail_ = nullptr;  // behind a fast form
    std::vector<engine::ParticleSystem*> confetti_;
    std::vector<engine::GameObject*> popups_;  // one per place, index 0 = first
    float baseFov_ = 60.f;
    float lastZ_ = 0.f;
    bool haveZ_ = false;
    float speed_ = 0.f, fast_ = 0.f;
    float recent_ = 0.f;  // the speed over the last few frames
    float stuckFor_ = 0.f, sincePulse_ = 0.f;
    bool bumped_ = false;
    bool hinted_ = false;
    bool finished_ = false;
};
