#pragma once
// Result of a ray cast. `collider` clears itself when the collider is destroyed, so a hit kept
// in a field across frames stays safe to test.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point;         // world position where the ray enters the collider
    Vector3 normal;        // unit surface normal there, facing the ray's origin side
    float distance = 0.f;  // from the ray's origin, in world units

    // The body the collider is part of, or null.
    Rigidbody* rigidbody() const;
    // The body's transform when there is one, else the collider's.
    Transform* transform() const;
};

}  // namespace engine
