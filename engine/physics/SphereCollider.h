#pragma once
// Sphere collider; the radius grows with the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    SphereCollider() = default;
    float radius() const { return radius_; }
    void SetRadius(float r);  // negative values count as their absolute value

protected:
    ColliderShape DescribeShape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
