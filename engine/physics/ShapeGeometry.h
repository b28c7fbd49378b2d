#pragma once
// Internal to engine/physics: collider shapes with the object's scale baked in, as Bullet shapes,
// exact ray tests and world bounds. Ray tests are analytic (a slab test for boxes, quadratics for
// spheres and capsules), far cheaper than Bullet's general convex cast, so a long ray that
// crosses many boxes stays cheap.
#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Dimensions in world units, in the shape's own frame (centred on the origin).
struct ScaledShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    btVector3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    btScalar radius = 0.5f;                   // sphere, capsule
    btScalar halfSegment = 0.5f;              // capsule: half the distance between cap centres
    int axis = 1;                             // capsule
};

ScaledShape ScaleShape(const ColliderShape& shape, const Vector3& lossyScale);
std::unique_ptr<btCollisionShape> BuildShape(const ScaledShape& s);

// Entry distance along a unit direction, when the ray enters the shape within [0, maxT].
// A ray whose origin is inside the shape does not hit it.
bool RayTest(const ScaledShape& s, const btTransform& pose, const btVector3& origin,
             const btVector3& dir, btScalar maxT, btScalar& t, btVector3& normal);

Bounds WorldBounds(const ScaledShape& s, const btTransform& pose);
// Radius of the smallest sphere about the shape's centre that holds it.
btScalar BoundingRadius(const ScaledShape& s);

// World pose of a collider's shape (its centre included) from its transform.
btTransform ColliderPose(const Collider& c);

}  // namespace engine::physics_detail
