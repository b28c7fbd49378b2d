#pragma once
// Affine map of the interface layout: local canvas units of an element to screen pixels. Kept
// in 3D so that rotations about x or y (a card flipped over) project correctly onto the screen.
#include "engine/core/Math.h"

namespace engine {

struct UiAffine {
    Vector3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1};  // columns
    Vector3 t{};

    static UiAffine TRS(const Vector3& p, const Quaternion& r, const Vector3& s) {
        UiAffine m;
        m.c0 = r * Vector3{s.x, 0, 0};
        m.c1 = r * Vector3{0, s.y, 0};
        m.c2 = r * Vector3{0, 0, s.z};
        m.t = p;
        return m;
    }
    Vector3 Direction(const Vector3& v) const { return c0 * v.x + c1 * v.y + c2 * v.z; }
    Vector3 Point(const Vector3& v) const { return Direction(v) + t; }
    // A point of the element's plane (z = 0) on the screen.
    Vector2 Screen(Vector2 local) const {
        Vector3 p = Point({local.x, local.y, 0});
        return {p.x, p.y};
    }
    UiAffine operator*(const UiAffine& o) const {
        UiAffine m;
        m.c0 = Direction(o.c0);
        m.c1 = Direction(o.c1);
        m.c2 = Direction(o.c2);
        m.t = Point(o.t);
        return m;
    }
};

}  // namespace engine
