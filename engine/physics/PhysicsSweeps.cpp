// Swept trigger tests. Racers are moved by position, and a position move is a jump: at a speed
// of more than the body's own size per step it can start a step before a thin trigger and end
// it beyond, touching it at neither pose, so the discrete overlap test never sees it. Such a
// body's solid shapes are swept from the last step's pose to the new one through Bullet's
// convex casts, and a trigger crossed on the way gets its enter and exit in this step.
//
// Bodies slower than that cannot jump over anything and are not swept, so ordinary motion
// reports exactly what the overlap test reports.
#include <algorithm>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine::physics_detail {
namespace {

// Every trigger the swept shape touches (not only the nearest), of other bodies or none.
struct TriggerHits final : btCollisionWorld::ConvexResultCallback {
    const BodyRecord* self = nullptr;
    std::vector<ColliderRecord*> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Side side = SideOf(co);
        return side.trigger && side.collider && side.body != self;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        const Side side = SideOf(result.m_hitCollisionObject);
        if (side.collider && std::find(hits.begin(), hits.end(), side.collider) == hits.end())
            hits.push_back(side.collider);
        return m_closestHitFraction;  // keep looking: every hit counts
    }
};

// The smallest extent of the body's bounds: a move shorter than that overlaps whatever it
// passes at one end of the step or the other.
btScalar SmallestExtent(const btRigidBody& body) {
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
    const btVector3 e = hi - lo;
    return std::min({e.x(), e.y(), e.z()});
}

}  // namespace

void WorldImpl::SweepTriggers() {
    if (attachedTriggers == 0) return;
    for (auto& bp : bodies) {
        BodyRecord* b = bp.get();
        if (!b->inWorld || b->solids.empty()) continue;
        const btTransform& to = b->body->getWorldTransform();
        const btTransform& from = b->sweepFrom;
        const btScalar moved = (to.getOrigin() - from.getOrigin()).length();
        if (moved <= SmallestExtent(*b->body)) continue;

        // The body's solid shapes, with their poses relative to it.
        std::vector<std::pair<ColliderRecord*, btTransform>> parts;
        const btCollisionShape* shape = b->body->getCollisionShape();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                parts.emplace_back(
                    static_cast<ColliderRecord*>(compound->getChildShape(i)->getUserPointer()),
                    compound->getChildTransform(i));
        } else {
            parts.emplace_back(static_cast<ColliderRecord*>(shape->getUserPointer()),
                               btTransform::getIdentity());
        }
        for (const auto& [solid, local] : parts) {
            if (!solid || !solid->shape || !solid->shape->isConvex()) continue;
            TriggerHits hits;
            hits.self = b;
            world->convexSweepTest(static_cast<const btConvexShape*>(solid->shape.get()),
                                   from * local, to * local, hits);
            // In the order of the triggers, not of the broadphase tree that found them.
            std::sort(hits.hits.begin(), hits.hits.end(),
                      [](const ColliderRecord* x, const ColliderRecord* y) {
                          return x->collider->GetInstanceID() < y->collider->GetInstanceID();
                      });
            for (ColliderRecord* trigger : hits.hits) {
                const uint64_t idSolid = solid->collider->GetInstanceID();
                const uint64_t idTrigger = trigger->collider->GetInstanceID();
                Pair p;
                p.key = {std::min(idSolid, idTrigger), std::max(idSolid, idTrigger), true};
                ColliderRecord* a = idSolid < idTrigger ? solid : trigger;
                ColliderRecord* c = idSolid < idTrigger ? trigger : solid;
                // Touching now or at the end of the last step: the overlap test reports it.
                auto has = [&](const std::vector<Pair>& v) {
                    return std::binary_search(
                        v.begin(), v.end(), p,
                        [](const Pair& x, const Pair& y) { return x.key < y.key; });
                };
                if (has(pairs) || has(current)) continue;
                p.a = a->collider;
                p.b = c->collider;
                p.serialA = a->serial;
                p.serialB = c->serial;
                events.push_back({Phase::Enter, p, true});
                events.push_back({Phase::Exit, p, true});
            }
        }
    }
}

}  // namespace engine::physics_detail
