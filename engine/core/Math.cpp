/*
 * Builds rotations from angles, axes and directions, reads Euler angles back, and blends or
 * compares rotations. Angles come in and go out in degrees and become radians only around the
 * trigonometric calls. Degenerate input, such as a zero axis, is caught early so that it gives a
 * valid rotation instead of NaN.
 */
#include "engine/core/Math.h"

namespace engine {

// A quaternion stores the half angle: 90 degrees about up gives y = w = sin 45 = 0.7071. The axis
// may have any length, but one too short to normalise gives the identity.
Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.f) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Order Z, X, Y applied to a vector: q = qy * qx * qz.
    Quaternion qx = AngleAxis(xDeg, Vector3::right());
    Quaternion qy = AngleAxis(yDeg, Vector3::up());
    Quaternion qz = AngleAxis(zDeg, Vector3::forward());
    return (qy * qx * qz).normalized();
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): rotation matrix R = Ry * Rx * Rz.
    Quaternion q = normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Matrix elements needed.
    float m12 = 2.f * (yz - wx);  // row 1, col 2
    // This element is minus the sine of X. Rounding can push it just past 1, where asin would
    // return NaN.
    float sx = Mathf::Clamp(-m12, -1.f, 1.f);
    float ex, ey, ez;
    ex = std::asin(sx);
    // Close to X = 90 degrees (beyond about 89.7) the atan2 arguments below shrink towards zero
    // and Y and Z can no longer be told apart.
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2.f * (xz + wy);
        float m22 = 1.f - 2.f * (xx + yy);
        float m10 = 2.f * (xy + wz);
        float m11 = 1.f - 2.f * (xx + zz);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the Z rotation into Y.
        float m20 = 2.f * (xz - wy);
        float m00 = 1.f - 2.f * (yy + zz);
        ey = std::atan2(-m20, m00);
        // The angles differ from the input but the rotation is the same: Euler(90, 30, 20) reads
        // back as about (90, 10, 0).
        ez = 0.f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.f);
        if (deg < 0.f) deg += 360.f;
        // A tiny negative angle would otherwise come out as almost 360 instead of 0.
        if (deg >= 360.f - 1e-4f) deg = 0.f;
        return deg;
    };
    return {wrap(ex * Mathf::Rad2Deg), wrap(ey * Mathf::Rad2Deg), wrap(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r.sqrMagnitude() == 0.f) {
        // Forward parallel to up: any perpendicular right will do.
        r = Vector3::Cross(Vector3::forward(), f).normalized();
        // Reached when forward and up both lie along Z, so both cross products vanish.
        if (r.sqrMagnitude() == 0.f) r = Vector3::right();
    }
    // Recomputed from f and r, so the given up is only a hint and need not be perpendicular to
    // forward.
    Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by s, which is four times one component. The choice keeps s at about 2
    // or more, so the division stays accurate; for the identity, trace is 3, s is 4 and w is 1.
    if (trace > 0.f) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 1.f - 1e-6f) return identity();
    // Opposite directions have a zero cross product and so no axis; any perpendicular axis serves,
    // and up replaces right when a itself lies along right.
    if (d < -1.f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Gives the half angle without trigonometry: at 90 degrees c has length 1 and w is 1, which
    // normalise to 0.7071 each.
    return Quaternion{c.x, c.y, c.z, 1.f + d}.normalized();
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float cosom = Dot(a, b);
    if (cosom < 0.f) {  // take the short way round
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0, s1;
    // For nearly equal rotations sinom approaches zero, so plain linear weights replace the
    // division.
    if (cosom > 0.9995f) {
        s0 = 1.f - t;
        s1 = t;
    } else {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        s0 = std::sin((1.f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z,
                      s0 * a.w + s1 * b.w}
        .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = bIn;
    if (Dot(a, b) < 0.f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as the same rotation, and the cap keeps acos from
    // returning NaN. Differences below about 0.16 degrees then count as zero.
    float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.f);
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // The cap stops at the target: 90 degrees apart with maxDegrees 30 gives t = 1/3.
    return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / angle));
}

}  // namespace engine
