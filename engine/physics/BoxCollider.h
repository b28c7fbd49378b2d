#pragma once
// Box collider: `size` is the full size along the object's local axes.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    Vector3 size() const { return size_; }
    void SetSize(const Vector3& s);  // negative components count as their absolute value

protected:
    ColliderShape DescribeShape() const override;

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
