#pragma once
// Capsule collider: a cylinder with hemispherical caps along one local axis. `height` is the
// full length, caps included; a height below twice the radius gives a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() = default;
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    // Axis: 0 = X, 1 = Y, 2 = Z. Other values are refused with an error line.
    int direction() const { return direction_; }
    void SetDirection(int axis);

protected:
    ColliderShape DescribeShape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

}  // namespace engine
