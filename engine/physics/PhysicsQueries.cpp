// Ray casts: Bullet's broadphase tree finds the static colliders whose bounds the ray crosses,
// and each candidate is tested exactly and cheaply (ShapeGeometry), with the layer mask and the
// trigger rule applied before any shape test. Bodies (and the triggers that follow them) are few
// and move between steps, while their broadphase bounds are computed once per step: rays test
// them directly where they are, so no query has to refresh bounds.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    if (!c) return nullptr;
    Rigidbody* rb = c->attachedRigidbody();
    return rb ? rb->transform() : c->transform();
}

namespace physics_detail {
namespace {

// Rays longer than this are cut; no scene is that large.
constexpr float kMaxRayLength = 1e6f;

struct RayCollector final : btBroadphaseRayCallback {
    btVector3 origin, dir;
    btScalar maxT = 0;
    uint32_t mask = 0;
    bool hitTriggers = true;
    bool collectAll = false;

    ColliderRecord* best = nullptr;
    btScalar bestT = 0;
    btVector3 bestNormal{0, 0, 0};
    struct Hit {
        ColliderRecord* r;
        btScalar t;
        btVector3 n;
    };
    std::vector<Hit> hits;

    bool process(const btBroadphaseProxy* proxy) override {
        auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (co->getUserIndex() != kColliderHandle) return true;  // a body: see TestBody
        auto* r = static_cast<ColliderRecord*>(co->getUserPointer());
        if (!r->owner) Test(r, co->getWorldTransform());
        return true;
    }

    bool Eligible(const ColliderRecord* r) const {
        return (!r->trigger || hitTriggers) &&
               (mask & Physics::LayerBit(r->collider->gameObject()->layer));
    }

    // `lo`, `hi`: the box around the ray as far as it still matters, for a cheap first test.
    void TestBody(const BodyRecord* b, const btVector3& lo, const btVector3& hi) {
        if (!b->inWorld) return;
        const btTransform& pose = b->body->getWorldTransform();
        const btVector3& c = pose.getOrigin();
        const btScalar reach = b->reach;
        if (c.x() + reach < lo.x() || c.x() - reach > hi.x() || c.y() + reach < lo.y() ||
            c.y() - reach > hi.y() || c.z() + reach < lo.z() || c.z() - reach > hi.z())
            return;
        // Past the sphere that holds the whole body: nothing of it can be hit.
        const btScalar limit = best && !collectAll ? bestT : maxT;
        const btVector3 toCentre = c - origin;
        const btScalar along = btClamped(toCentre.dot(dir), btScalar(0), limit);
        if ((toCentre - dir * along).length2() > reach * reach) return;
        for (ColliderRecord* r : b->solids)
            if (Eligible(r)) Test(r, pose * r->local);
        for (ColliderRecord* r : b->triggers)
            if (r->object && Eligible(r)) Test(r, r->object->getWorldTransform());
    }

    static bool Older(const ColliderRecord* x, const ColliderRecord* y) {
        return x->collider->GetInstanceID() < y->collider->GetInstanceID();
    }

    void Test(ColliderRecord* r, const btTransform& pose) {
        if (r->trigger && !hitTriggers) return;
        if (!(mask & Physics::LayerBit(r->collider->gameObject()->layer))) return;
        const btScalar limit = best && !collectAll ? bestT : maxT;
        btScalar t;
        btVector3 n;
        if (!RayTest(r->geom, pose, origin, dir, limit, t, n)) return;
        if (collectAll) {
            hits.push_back({r, t, n});
            return;
        }
        // Equal distances (a ray down onto the seam of two platforms) go to the older collider,
        // whatever order the broadphase tree hands them over in.
        if (!best || t < bestT || (t == bestT && Older(r, best))) {
            best = r;
            bestT = t;
            bestNormal = n;
        }
    }
};

RaycastHit MakeHit(ColliderRecord* r, const btVector3& origin, const btVector3& dir, btScalar t,
                   const btVector3& n) {
    RaycastHit h;
    h.collider = r->collider;
    h.distance = t;
    h.point = FromBt(origin + dir * t);
    h.normal = FromBt(n);
    return h;
}

}  // namespace

bool WorldImpl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                        uint32_t mask, QueryTriggerInteraction triggers, RaycastHit* nearest,
                        std::vector<RaycastHit>* all) {
    if (unloading || colliders.empty() || mask == 0) return false;
    SyncStructure();
    const Vector3 d = direction.normalized();
    if (d.sqrMagnitude() == 0.f || !(maxDistance > 0.f)) return false;  // also NaN
    RayCollector cb;
    cb.origin = ToBt(origin);
    cb.dir = ToBt(d);
    cb.maxT = std::min(maxDistance, kMaxRayLength);
    cb.mask = mask;
    cb.hitTriggers =
        triggers == QueryTriggerInteraction::Collide ||
        (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers());
    cb.collectAll = all != nullptr;
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = cb.dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / cb.dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    cb.m_lambda_max = cb.maxT;
    if (Tracer* tracer = CurrentTracer())
        tracer->Ray(*this, cb.origin, cb.dir, cb.maxT, mask, cb.hitTriggers, cb.collectAll);
    broadphase->rayTest(cb.origin, cb.origin + cb.dir * cb.maxT, cb);
    if (!bodies.empty()) {
        const btVector3 end = cb.origin + cb.dir * (cb.best && !cb.collectAll ? cb.bestT : cb.maxT);
        btVector3 lo = cb.origin, hi = cb.origin;
        lo.setMin(end);
        hi.setMax(end);
        for (const auto& b : bodies) cb.TestBody(b.get(), lo, hi);
    }

    if (all) {
        std::sort(cb.hits.begin(), cb.hits.end(),
                  [](const RayCollector::Hit& x, const RayCollector::Hit& y) {
                      return x.t < y.t || (x.t == y.t && RayCollector::Older(x.r, y.r));
                  });
        for (const auto& h : cb.hits) all->push_back(MakeHit(h.r, cb.origin, cb.dir, h.t, h.n));
        return !cb.hits.empty();
    }
    if (!cb.best) return false;
    *nearest = MakeHit(cb.best, cb.origin, cb.dir, cb.bestT, cb.bestNormal);
    return true;
}

}  // namespace physics_detail
}  // namespace engine
