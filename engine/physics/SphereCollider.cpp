/*
 * Stores the radius as an absolute value, calls ShapeChanged on every set and describes a sphere
 * to the base class.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float r) {
    radius_ = std::fabs(r);
    ShapeChanged();
}

ColliderShape SphereCollider::DescribeShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

}  // namespace engine
