/*
 * Keeps radius and height as absolute values and reports accepted changes through ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

void CapsuleCollider::SetRadius(float r) {
    radius_ = std::fabs(r);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = std::fabs(h);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // A refused axis leaves the old direction in place and reports no change.
    if (axis < 0 || axis > 2) {
        Debug::LogError("CapsuleCollider direction must be 0 (X), 1 (Y) or 2 (Z), got " +
                        std::to_string(axis) +
                        (gameObject() ? " on '" + gameObject()->name + "'" : std::string()));
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

// Passes height on unadjusted, even below twice the radius; the centre is filled in by
// Collider::shape().
ColliderShape CapsuleCollider::DescribeShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

}  // namespace engine
