#pragma once
// 4x4 matrix, column-major as OpenGL reads it. Spaces follow the engine: left-handed world (+X
// right, +Y up, +Z forward); a camera looks along its +Z. Projection maps view space straight to
// OpenGL clip space (NDC is left-handed as well, so nothing is mirrored).
#include "engine/core/Math.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    // World to view for a camera at `position` with `rotation` (no scale).
    static Matrix4x4 View(const Vector3& position, const Quaternion& rotation);
    // Vertical field of view in degrees; aspect = width / height.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(const Vector3& p) const;  // with the perspective divide
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
    // Homogeneous product: x, y, z, w.
    void Transform(const Vector3& p, float out[4]) const;
    Matrix4x4 Inverse() const;  // general inverse; identity when singular
};

}  // namespace engine
