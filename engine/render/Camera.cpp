/*
 * Registers the enabled cameras in one list and converts between world space and screen pixels.
 * OnEnable and OnDisable maintain the list; main() picks from it and AllCameras() makes a
 * depth-sorted copy, leaving the list in enabling order. The conversions rebuild their matrices
 * from the current transform, fields and screen size at each call, so a changed field takes effect
 * at once.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {
std::vector<Camera*> g_cameras;  // enabled, in the order they were enabled
}

Camera* Camera::main() {
    for (Camera* c : g_cameras)
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return g_cameras.empty() ? nullptr : g_cameras.front();
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    out.assign(g_cameras.begin(), g_cameras.end());
    // Insertion sort: stable, allocation-free, and there are only a few cameras.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j)
            std::swap(out[j], out[j - 1]);
}

void Camera::OnEnable() {
    g_cameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(g_cameras, this);
}

float Camera::aspect() const {
    return Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height() : 1.f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::View(transform()->position(), transform()->rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
    // Odd plane settings still give a near plane in front of the camera and a far plane behind it:
    // near 5 with far 2 becomes 5 and 5.01.
    const float n = std::max(1e-3f, nearClipPlane);
    const float f = std::max(n + 1e-2f, farClipPlane);
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1.f, 179.f), aspect(), n, f);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    float clip[4];
    projectionMatrix().Transform(view, clip);
    // The perspective divide needs a w away from zero, so a tiny positive value stands in for one
    // that is too small.
    const float w = std::fabs(clip[3]) > 1e-6f ? clip[3] : 1e-6f;
    return {(clip[0] / w * 0.5f + 0.5f) * Screen::width(),
            (clip[1] / w * 0.5f + 0.5f) * Screen::height(), view.z};
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const Matrix4x4 p = projectionMatrix();
    const float nx = screen.x / std::max(1, Screen::width()) * 2.f - 1.f;
    const float ny = screen.y / std::max(1, Screen::height()) * 2.f - 1.f;
    // View-space direction through the pixel at depth 1.
    const Vector3 local{nx / p.at(0, 0), ny / p.at(1, 1), 1.f};
    // The ray starts at the camera's position, not on the near plane.
    return {transform()->position(), (transform()->rotation() * local).normalized()};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Matrix4x4 p = projectionMatrix();
    const float nx = screen.x / std::max(1, Screen::width()) * 2.f - 1.f;
    const float ny = screen.y / std::max(1, Screen::height()) * 2.f - 1.f;
    // Scaling the depth-1 direction by screen.z makes z a distance along the view axis, not along
    // the ray: with z = 10 the centre and the corners lie on one plane 10 units ahead.
    const Vector3 local{nx / p.at(0, 0) * screen.z, ny / p.at(1, 1) * screen.z, screen.z};
    return transform()->position() + transform()->rotation() * local;
}

}  // namespace engine
