#pragma once
// A perspective camera looking along its object's +Z. Enabled cameras draw in ascending depth;
// Camera::main() is the enabled camera tagged "MainCamera", else the first enabled one.
// Screen positions are pixels with the origin at the bottom left (engine::Screen).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Ray.h"

namespace engine {

class Camera : public Component {
public:
    enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    ClearFlags clearFlags = ClearFlags::Skybox;  // the sky gradient of RenderSettings
    Color backgroundColor = Color::Hex(0x5DA9E9);
    float depth = 0.f;

    static Camera* main();
    // Enabled cameras in draw order.
    static std::vector<Camera*> allCameras();
    // The same into `out` (reusing its storage: the renderer calls it every frame).
    static void AllCameras(std::vector<Camera*>& out);

    // Width / height of the screen.
    float aspect() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // x, y in screen pixels; z the distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The point `screen.z` units in front of the camera under screen pixel (x, y).
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
