#pragma once
// The dino race's feedback in pictures and camera, read from the racers each frame (the race
// never knows of it):
// - a switch of species: the new form squashes and pops up (SqueezeDriver), a puff in the old
//   and the new species' colours, sparks and, for the player, a short camera kick (the switch
//   sound is the race's own);
// - the player stuck (a wall, a rock, logs the species cannot pass): a bump of the camera, dust
//   at its nose, and a pulse with a gold ring on the button of a species made for what is ahead;
// - a fast species: speed lines at the screen's edges, a wider field of view and a dust trail
//   (spray on water);
// - the camera framed a little ahead of the player;
// - the finish: the camera follows the player through the line, confetti rains round it, the
//   place pops up (a win in gold with its own burst and a shower; a lower place with a handful).
// Built only when the race is drawn, so a headless race runs without it; it moves no body and
// draws no random number of the race's.
#include <vector>

#include "dino_race/DinoEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class ParticleSystem;
class RectTransform;
class SqueezeDriver;
}  // namespace engine

class CameraController;
class DinoSwitchingButton;
class GameplayPanelHandler;
class MainController;
class PanelManager;

class DinoFeel : public engine::MonoBehaviour {
public:
    struct Setup {
        MainController* player = nullptr;
        std::vector<MainController*> racers;  // the player among them
        GameplayPanelHandler* gameplay = nullptr;
        CameraController* rig = nullptr;
        engine::GameObject* canvas = nullptr;  // the pop-up goes here (the race panel hides)
        std::vector<PanelManager*> panels;     // an open one takes the pop-up away
    };
    // Creates the effects and the component (on a new object of the scene being built).
    static DinoFeel* Build(const Setup& setup);

    static constexpr float kFastFrom = 10.5f;  // units per second along the course
    static constexpr float kFastFull = 15.f;
    static constexpr float kStuckSpeed = 2.2f;     // below this the player is not getting on
    static constexpr float kStuckSeconds = 0.35f;  // for this long
    static constexpr float kPulseEvery = 1.4f;     // seconds between pulses while stuck
    static constexpr float kFovBoost = 10.f;       // degrees at full speed
    static constexpr float kLookAhead = 2.5f;      // units the camera frames ahead of the racer

    // A species the level offers, other than the player's, made for what is ahead of it
    // (false when there is none).
    bool RightSpecies(DinoType& out) const;
    float speed() const { return speed_; }
    float fastBlend() const { return fast_; }
    bool stuck() const { return stuckFor_ >= kStuckSeconds; }
    bool finished() const { return finished_; }

    void Start() override;
    void LateUpdate() override;

private:
    struct Watch {
        MainController* racer = nullptr;
        engine::SqueezeDriver* squeeze = nullptr;
        const void* form = nullptr;  // the form last seen active
        bool seen = false;
    };
    struct Line {
        engine::RectTransform* rect = nullptr;
        engine::Image* image = nullptr;
        engine::Vector2 dir;
        float phase = 0.f, speed = 1.f;
    };

    void Switches();
    void Stuck(float dt);
    void Speed(float dt);
    void Finish(float dt);
    void PulseButton(DinoType type);
    void ShowHint(DinoType type, bool on);
    void SettleButtons();

    Setup setup_;
    engine::Camera* camera_ = nullptr;
    std::vector<Watch> watches_;
    std::vector<Line> lines_;
    engine::GameObject* linesRoot_ = nullptr;
    engine::ParticleSystem* puff_ = nullptr;
    engine::ParticleSystem* sparks_ = nullptr;
    engine::ParticleSystem* dust_ = nullptr;   // the bump's burst
    engine::ParticleSystem* trail_ = nullptr;  // behind a fast species
    std::vector<engine::ParticleSystem*> confetti_;
    std::vector<engine::GameObject*> popups_;  // one per place, index 0 = first
    engine::GameObject* shownPopup_ = nullptr;
    float baseFov_ = 60.f;
    float lastZ_ = 0.f;
    bool haveZ_ = false;
    float speed_ = 0.f, recent_ = 0.f, fast_ = 0.f;
    float stuckFor_ = 0.f, sincePulse_ = 0.f;
    bool bumped_ = false, hinted_ = false;
    bool finished_ = false;
    float finishAge_ = 0.f;
    engine::Vector3 finishOffset_{};
};
