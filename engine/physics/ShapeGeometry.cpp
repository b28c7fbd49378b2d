/*
 * Turns collider dimensions and object scale into world-sized shapes, then answers ray, bounds and
 * radius queries on them with plain arithmetic. ScaleShape comes first: its ScaledShape feeds
 * BuildShape, RayTest, WorldBounds and BoundingRadius, which switch on the kind and read the
 * fields that kind uses. Position and rotation travel separately as a pose, such as the one from
 * ColliderPose; its basis must be a pure rotation, because scale is already in the dimensions. No
 * call keeps state for the next.
 */
#include "engine/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine::physics_detail {
namespace {

// Floor for half extents and radii, so a zero size or scale still leaves a solid shape and RayTest
// can divide by the radius.
constexpr btScalar kMinDimension = 1e-4f;

// Solves t² + 2bt + cc = 0, which holds only for a unit d. From 5 units in front of a sphere of
// radius 1, cc = 24, b = -5 and disc = 1, so t = 4. A negative t means the sphere lies behind the
// origin.
bool RaySphere(const btVector3& c, btScalar r, const btVector3& o, const btVector3& d,
               btScalar& t) {
    btVector3 oc = o - c;
    btScalar cc = oc.length2() - r * r;
    if (cc < 0) return false;  // starts inside
    btScalar b = oc.dot(d);
    btScalar disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

bool RayBox(const btVector3& half, const btTransform& pose, const btVector3& origin,
            const btVector3& dir, btScalar maxT, btScalar& t, btVector3& normal) {
    const btMatrix3x3& basis = pose.getBasis();
    // Vector times matrix multiplies by the transpose, which for a rotation is the inverse, so the
    // box becomes axis-aligned around zero.
    btVector3 o = (origin - pose.getOrigin()) * basis;
    btVector3 d = dir * basis;
    btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar sign = 1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // them, otherwise the axis sets no limit. Dividing by d[i] would overflow or give NaN.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > half[i]) return false;
            continue;
        }
        btScalar inv = 1 / d[i];
        btScalar t1 = (-half[i] - o[i]) * inv;
        btScalar t2 = (half[i] - o[i]) * inv;
        btScalar s = -1;  // entering through the negative face
        // Travelling towards negative coordinates meets the positive face first. With half = 1, o
        // = 5 and d = -1, t1 = 6 and t2 = 4 swap, and the entry normal becomes +1.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        // The ray is inside the box only while it is between all three pairs of faces, so an empty
        // overlap is a miss.
        if (tNear > tFar) return false;
    }
    if (axis < 0 || tNear < 0 || tNear > maxT) return false;  // inside, behind or too far
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = basis * n;
    t = tNear;
    return true;
}

bool RayCapsule(const ScaledShape& s, const btTransform& pose, const btVector3& origin,
                const btVector3& dir, btScalar maxT, btScalar& t, btVector3& normal) {
    btVector3 axis = pose.getBasis().getColumn(s.axis);
    btVector3 a = pose.getOrigin() - axis * s.halfSegment;
    btVector3 b = pose.getOrigin() + axis * s.halfSegment;
    btVector3 ba = b - a, oa = origin - a;
    btScalar baba = ba.length2();
    btScalar r2 = s.radius * s.radius;
    // Starts inside: distance from the origin to the segment below the radius.
    btScalar k = baba > 0 ? btClamped(oa.dot(ba) / baba, btScalar(0), btScalar(1)) : 0;
    if ((oa - ba * k).length2() < r2) return false;

    // The capsule is the union of the cylinder and the two cap spheres; with the origin outside
    // all three, the ray enters it at the earliest entry into any of them.
    btScalar best = BT_LARGE_FLOAT;
    btScalar ts;
    if (RaySphere(a, s.radius, origin, dir, ts)) best = std::min(best, ts);
    if (RaySphere(b, s.radius, origin, dir, ts)) best = std::min(best, ts);
    // With both cap centres in one place the capsule is a sphere, and the cap tests already cover
    // it.
    if (baba > 1e-12f) {
        btScalar bard = ba.dot(dir), baoa = ba.dot(oa), rdoa = dir.dot(oa), oaoa = oa.length2();
        btScalar A = baba - bard * bard;
        // A shrinks to zero as the ray lines up with the axis; such a ray can enter only through a
        // cap, and dividing by A would blow up.
        if (A > 1e-9f * baba) {
            btScalar B = baba * rdoa - baoa * bard;
            btScalar C = baba * oaoa - baoa * baoa - r2 * baba;
            btScalar h = B * B - A * C;
            if (h >= 0) {
                btScalar tc = (-B - std::sqrt(h)) / A;
                // Position along the axis scaled by its length, so 0 to baba spans the segment.
                // Hits on the endless cylinder beyond that range belong to the caps.
                btScalar y = baoa + tc * bard;
                if (tc >= 0 && y >= 0 && y <= baba) best = std::min(best, tc);
            }
        }
    }
    // With no hit, best is still BT_LARGE_FLOAT, so this also rejects misses as long as maxT is
    // smaller than that.
    if (best > maxT) return false;
    t = best;
    btVector3 p = origin + dir * t;
    // The normal points from the nearest point of the segment to the hit, which suits the wall and
    // both caps alike.
    btScalar kp = baba > 0 ? btClamped((p - a).dot(ba) / baba, btScalar(0), btScalar(1)) : 0;
    btVector3 n = p - (a + ba * kp);
    normal = n.length2() > 1e-20f ? n.normalized() : -dir;
    return true;
}

}  // namespace

// Mirroring leaves these symmetric shapes unchanged, so the signs of scale and size are dropped.
ScaledShape ScaleShape(const ColliderShape& shape, const Vector3& lossyScale) {
    const btVector3 a(std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z));
    ScaledShape s;
    s.kind = shape.kind;
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            s.halfExtents =
                btVector3(std::fabs(shape.size.x) * a.x(), std::fabs(shape.size.y) * a.y(),
                          std::fabs(shape.size.z) * a.z()) *
                0.5f;
            s.halfExtents.setMax(btVector3(kMinDimension, kMinDimension, kMinDimension));
            break;
        case ColliderShape::Kind::Sphere:
            s.radius = std::max(std::fabs(shape.radius) * a[a.maxAxis()], kMinDimension);
            break;
        case ColliderShape::Kind::Capsule: {
            // Keeps the index valid for the scale vector here and for the basis column later.
            s.axis = std::clamp(shape.direction, 0, 2);
            btScalar axial = a[s.axis];
            btScalar radial = std::max(a[(s.axis + 1) % 3], a[(s.axis + 2) % 3]);
            s.radius = std::max(std::fabs(shape.radius) * radial, kMinDimension);
            // Height includes both caps, so it is held to at least the diameter and halfSegment
            // cannot go negative. Radius 0.5 and height 2 along y with scale (1, 3, 2) give radius
            // 1, height 6 and halfSegment 2.
            btScalar height = std::max(std::fabs(shape.height) * axial, 2 * s.radius);
            s.halfSegment = height * 0.5f - s.radius;
            break;
        }
    }
    return s;
}

// Bullet's capsules take the distance between cap centres, not the full height, and the plain
// btCapsuleShape stands along y.
std::unique_ptr<btCollisionShape> BuildShape(const ScaledShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(s.halfExtents);
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Kind::Capsule:
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfSegment);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfSegment);
            return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
    }
    return nullptr;
}

// Writes t and normal only on a hit, so a caller may keep its earlier values after a miss.
bool RayTest(const ScaledShape& s, const btTransform& pose, const btVector3& origin,
             const btVector3& dir, btScalar maxT, btScalar& t, btVector3& normal) {
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            return RayBox(s.halfExtents, pose, origin, dir, maxT, t, normal);
        case ColliderShape::Kind::Sphere: {
            btScalar ts;
            if (!RaySphere(pose.getOrigin(), s.radius, origin, dir, ts) || ts > maxT) return false;
            t = ts;
            normal = (origin + dir * t - pose.getOrigin()) / s.radius;
            return true;
        }
        case ColliderShape::Kind::Capsule:
            return RayCapsule(s, pose, origin, dir, maxT, t, normal);
    }
    return false;
}

Bounds WorldBounds(const ScaledShape& s, const btTransform& pose) {
    const btMatrix3x3& m = pose.getBasis();
    btVector3 ext;
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            // Each world extent sums the half extents weighted by the absolute basis entries: a
            // unit half-extent box turned 45 degrees about z reaches 1.414 along x and y.
            ext = m.absolute() * s.halfExtents;
            break;
        case ColliderShape::Kind::Sphere:
            ext = btVector3(s.radius, s.radius, s.radius);
            break;
        case ColliderShape::Kind::Capsule:
            ext = m.getColumn(s.axis).absolute() * s.halfSegment +
                  btVector3(s.radius, s.radius, s.radius);
            break;
    }
    Bounds b;
    b.center = FromBt(pose.getOrigin());
    b.extents = FromBt(ext);
    return b;
}

// Does not depend on rotation, so it holds for any pose: half extents (1, 2, 2) give 3.
btScalar BoundingRadius(const ScaledShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            return s.halfExtents.length();
        case ColliderShape::Kind::Sphere:
            return s.radius;
        case ColliderShape::Kind::Capsule:
            return s.halfSegment + s.radius;
    }
    return 0;
}

btTransform ColliderPose(const Collider& c) {
    const Transform* t = c.transform();
    return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(c.center())));
}

}  // namespace engine::physics_detail
