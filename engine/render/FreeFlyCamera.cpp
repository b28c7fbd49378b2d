/*
 * Swaps the view between the scene's camera and one on this object, and steers the latter by
 * keyboard and mouse. Update polls the toggle key and calls SetFlying, which copies the drawing
 * camera's pose and lens on the way in and re-enables that camera on the way out; OnDisable takes
 * the same exit. Yaw and pitch, in degrees, hold the look, and the rotation is rebuilt from them
 * on each flying frame.
 */
#include "engine/render/FreeFlyCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerInput.h"

namespace engine {

void FreeFlyCamera::Awake() {
    camera_ = GetComponent<Camera>();
    if (!camera_) camera_ = gameObject()->AddComponent<Camera>();
    camera_->depth = 100.f;
    camera_->SetEnabled(false);
}

void FreeFlyCamera::SetFlying(bool on) {
    // Repeated requests stop here, so OnDisable can ask for false whether or not the camera is
    // flying.
    if (on == flying_ || !camera_) return;
    flying_ = on;
    if (on) {
        Camera* from = Camera::main();
        // If our own camera were recorded as the replaced one, leaving would switch it straight
        // back on.
        if (from == camera_) from = nullptr;
        replaced_ = from;
        if (from) {
            transform()->SetPosition(from->transform()->position());
            camera_->fieldOfView = from->fieldOfView;
            camera_->nearClipPlane = from->nearClipPlane;
            camera_->farClipPlane = from->farClipPlane;
            camera_->clearFlags = from->clearFlags;
            camera_->backgroundColor = from->backgroundColor;
            const Vector3 f = from->transform()->forward();
            // A forward of (1, 0, 0) gives yaw 90; a forward y of 0.5 gives pitch -30, looking up.
            // The clamp keeps rounding past 1 from making asin return NaN. Roll is dropped.
            yaw_ = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
            pitch_ = -std::asin(std::clamp(f.y, -1.f, 1.f)) * Mathf::Rad2Deg;
            from->SetEnabled(false);
        }
        transform()->SetRotation(Quaternion::Euler(pitch_, yaw_, 0.f));
        camera_->SetEnabled(true);
        dragging_ = false;
    } else {
        camera_->SetEnabled(false);
        if (Camera* back = replaced_.get()) back->SetEnabled(true);
        replaced_ = nullptr;
    }
}

void FreeFlyCamera::Update() {
    const bool toggle = KeyboardInput::GetKey(toggleKey);
    // Acts only on the frame the key goes down, so holding it toggles once.
    if (toggle && !toggleHeld_) SetFlying(!flying_);
    toggleHeld_ = toggle;
    if (!flying_) return;

    const float dt = Time::unscaledDeltaTime();
    // Two notches at factor 1.25 take 12 to 18.75; negative notches slow down by the same ratio.
    if (const float notches = PointerInput::scrollDelta(); notches != 0.f)
        speed =
            std::clamp(speed * std::pow(std::max(wheelFactor, 1.f), notches), minSpeed, maxSpeed);

    if (PointerInput::GetMouseButton(0)) {
        const Vector2 p = PointerInput::mousePosition();
        if (dragging_) {
            // Screen y grows upward; a positive pitch looks down.
            yaw_ += (p.x - lastPointer_.x) * lookSensitivity;
            pitch_ = std::clamp(pitch_ - (p.y - lastPointer_.y) * lookSensitivity, -89.f, 89.f);
            yaw_ = std::fmod(yaw_, 360.f);
        }
        // The first frame of a drag only records the pointer, so the view doesn't jump from an old
        // position.
        lastPointer_ = p;
        dragging_ = true;
    } else {
        dragging_ = false;
    }
    const Quaternion q = Quaternion::Euler(pitch_, yaw_, 0.f);
    transform()->SetRotation(q);

    const Vector2 axes = KeyboardInput::MovementAxes();
    const float rise = static_cast<float>(KeyboardInput::GetKey(Key::E)) -
                       static_cast<float>(KeyboardInput::GetKey(Key::Q));
    // The axes follow the view but E/Q follow world up; normalizing the sum below keeps diagonals
    // no faster.
    const Vector3 move = q * Vector3(axes.x, 0.f, axes.y) + Vector3(0.f, rise, 0.f);
    if (move.sqrMagnitude() > 0.f)
        transform()->SetPosition(transform()->position() + move.normalized() * (speed * dt));
}

void FreeFlyCamera::OnDisable() {
    SetFlying(false);
}

}  // namespace engine
