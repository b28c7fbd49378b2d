#pragma once
// The developer's free-flying camera. A press of `toggleKey` (F2) takes over the view: the
// camera that was drawing (Camera::main()) stops and this object's own camera starts where it
// was; a second press hands the view back. While flying: W/S or up/down move along the view,
// A/D or left/right sideways, E/Q up and down; dragging with the mouse looks around; the wheel
// scales the speed. It runs on unscaled time, so it flies while the game is paused, and it
// reads the engine's input layer (KeyboardInput, PointerInput) like everything else.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/KeyboardInput.h"

namespace engine {

class Camera;

class FreeFlyCamera : public Behaviour {
public:
    Key toggleKey = Key::F2;
    float speed = 12.f;  // world units per second
    float minSpeed = 0.5f, maxSpeed = 400.f;
    float wheelFactor = 1.25f;      // speed scale per wheel notch
    float lookSensitivity = 0.25f;  // degrees per pixel dragged

    bool flying() const { return flying_; }
    // Takes over from (or hands back to) the camera that draws.
    void SetFlying(bool on);
    Camera* camera() const { return camera_; }
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    Camera* camera_ = nullptr;  // this object's own, enabled only while flying
    Ref<Camera> replaced_;
    float yaw_ = 0.f, pitch_ = 0.f;
    Vector2 lastPointer_{};
    bool dragging_ = false;
    bool toggleHeld_ = false;
    bool flying_ = false;
};

}  // namespace engine
