// Trigger and collision callbacks: touching pairs are read from Bullet's contact manifolds
// after the step, reduced to one entry per pair of colliders, compared with the pairs of the
// previous step and reported as enter, stay or exit. Nothing here runs inside Bullet.
#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {
namespace {

// Solid contacts count while the surfaces are this close, so a body resting on the ground does
// not flicker between stay and exit; triggers count only real overlap.
constexpr btScalar kContactSlop = 0.01f;

// The collider behind one side of a contact point: a body's child shape is found from the
// index Bullet's compound algorithm puts in the point.
ColliderRecord* ColliderAt(const btCollisionObject* co, const Side& side, int index) {
    if (side.collider) return side.collider;
    const btCollisionShape* shape = co->getCollisionShape();
    if (!shape) return nullptr;
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (index < 0 || index >= compound->getNumChildShapes()) return nullptr;
        return static_cast<ColliderRecord*>(compound->getChildShape(index)->getUserPointer());
    }
    return static_cast<ColliderRecord*>(shape->getUserPointer());
}

// Receivers of a callback: components of an active object that override it, also disabled ones
// (as the engine the game was designed on does), never components of an object being destroyed.
// A component that does not override the callback is not called at all.
template <class F>
void SendTo(GameObject* go, uint8_t callback, F&& f) {
    if (!go) return;
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!(c->contactCallbacks() & callback)) continue;
        if (go->isDestroyed() || go->IsDestroyRequested() || !go->activeInHierarchy()) return;
        if (c->awoken() && !c->isDestroyed()) f(c);
    }
}

// Whether any component of the object overrides the callback: the engine's own physics
// components and the transform never do, and platforms often carry nothing else.
bool MayReceive(const GameObject* go, uint8_t callback) {
    if (!go) return false;
    for (const auto& c : go->components())
        if (c->contactCallbacks() & callback) return true;
    return false;
}

bool SideMayReceive(const Collider* self, const Rigidbody* body, uint8_t callback) {
    return MayReceive(self->gameObject(), callback) ||
           (body && body->gameObject() != self->gameObject() &&
            MayReceive(body->gameObject(), callback));
}

template <class F>
void SendToSide(Collider* self, Rigidbody* body, uint8_t callback, F&& f) {
    GameObject* own = self->gameObject();
    SendTo(own, callback, f);
    if (body && body->gameObject() != own) SendTo(body->gameObject(), callback, f);
}

Vector3 VelocityOf(Rigidbody* rb) {
    if (!rb) return {};
    if (BodyRecord* b = WorldImpl::RecordOf(rb)) return FromBt(b->stepVelocity);
    return rb->velocity();
}

bool Overlapping(const btCollisionObject* a, const btCollisionObject* b) {
    const btBroadphaseProxy* pa = a->getBroadphaseHandle();
    const btBroadphaseProxy* pb = b->getBroadphaseHandle();
    if (!pa || !pb) return false;
    return TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

}  // namespace

void WorldImpl::GatherContacts() {
    raw.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const Side s0 = SideOf(m->getBody0());
        const Side s1 = SideOf(m->getBody1());
        // A pair that stopped mattering (a body turned kinematic...) keeps a stale manifold.
        if (!PairRelevant(s0, s1)) continue;
        // Bullet drops the pairs of objects that have moved apart a few at a time, and keeps
        // their last points until then: a body far past a trigger would still be "inside".
        if ((s0.trigger || s1.trigger) && !Overlapping(m->getBody0(), m->getBody1())) continue;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderRecord* r0 = ColliderAt(m->getBody0(), s0, p.m_index0);
            ColliderRecord* r1 = ColliderAt(m->getBody1(), s1, p.m_index1);
            if (!r0 || !r1 || r0 == r1) continue;
            const bool trigger = r0->trigger || r1->trigger;
            if (p.getDistance() > (trigger ? btScalar(0) : kContactSlop)) continue;
            RawContact c;
            const uint64_t id0 = r0->collider->GetInstanceID();
            const uint64_t id1 = r1->collider->GetInstanceID();
            // normalWorldOnB points from body 1 towards body 0.
            if (id0 < id1) {
                c.key = {id0, id1, trigger};
                c.a = r0;
                c.b = r1;
                c.normal = p.m_normalWorldOnB;
            } else {
                c.key = {id1, id0, trigger};
                c.a = r1;
                c.b = r0;
                c.normal = -p.m_normalWorldOnB;
            }
            c.point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
            c.separation = p.getDistance();
            c.impulse = p.getAppliedImpulse();
            c.order = static_cast<uint32_t>(raw.size());
            raw.push_back(c);
        }
    }
    // Manifold order breaks ties, so the order is the same every run.
    std::sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) {
        return x.key < y.key || (x.key == y.key && x.order < y.order);
    });

    current.clear();
    for (uint32_t i = 0; i < raw.size(); ++i) {
        if (!current.empty() && current.back().key == raw[i].key) {
            ++current.back().contactCount;
            continue;
        }
        Pair p;
        p.key = raw[i].key;
        p.a = raw[i].a->collider;
        p.b = raw[i].b->collider;
        p.serialA = raw[i].a->serial;
        p.serialB = raw[i].b->serial;
        p.contactBegin = i;
        p.contactCount = 1;
        current.push_back(std::move(p));
    }

    events.clear();
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < current.size()) {
        if (j == current.size() || (i < pairs.size() && pairs[i].key < current[j].key)) {
            if (pairs[i].announced) events.push_back({Phase::Exit, pairs[i]});
            ++i;
        } else if (i == pairs.size() || current[j].key < pairs[i].key) {
            events.push_back({Phase::Enter, current[j]});
            ++j;
        } else {
            current[j].announced = pairs[i].announced;
            events.push_back({current[j].announced ? Phase::Stay : Phase::Enter, current[j]});
            ++i;
            ++j;
        }
    }
    pairs.swap(current);
}

void WorldImpl::DeliverEvents() {
    // Callbacks may add, remove, enable or disable colliders: each event is checked against the
    // world as it is when its turn comes.
    for (size_t i = 0; i < events.size(); ++i) {
        const Event e = events[i];
        Collider* a = e.pair.a.get();
        Collider* b = e.pair.b.get();
        if (!a || !b) continue;
        ColliderRecord* ra = a->record_;
        ColliderRecord* rb = b->record_;
        if (!ra || !rb || ra->serial != e.pair.serialA || rb->serial != e.pair.serialB) continue;
        if (e.phase == Phase::Enter && !e.swept) {
            auto it = std::lower_bound(pairs.begin(), pairs.end(), e.pair.key,
                                       [](const Pair& p, const PairKey& k) { return p.key < k; });
            if (it == pairs.end() || it->key != e.pair.key) continue;  // left already
            it->announced = true;
        }
        Rigidbody* bodyA = ra->owner ? ra->owner->rb : nullptr;
        Rigidbody* bodyB = rb->owner ? rb->owner->rb : nullptr;
        const bool exit = e.phase == Phase::Exit;
        const bool noContacts = exit || e.swept;
        Deliver(e.phase, e.pair, a, bodyA, b, bodyB,
                noContacts ? nullptr : &raw[e.pair.contactBegin],
                noContacts ? 0 : e.pair.contactCount);
    }
    events.clear();
}

void WorldImpl::TakePairsOf(Collider* c, Rigidbody* body, std::vector<Leaving>& out) {
    const uint64_t id = c->GetInstanceID();
    auto other = [](const Ref<Collider>& ref) -> Rigidbody* {
        Collider* o = ref.get();
        ColliderRecord* r = o ? o->record_ : nullptr;
        return r && r->owner ? r->owner->rb : nullptr;
    };
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->key.a != id && it->key.b != id) {
            ++it;
            continue;
        }
        Collider* a = it->a.get();
        Collider* b = it->b.get();
        if (it->announced && a && b) {
            Leaving l;
            l.phase = Phase::Exit;
            l.pair = *it;
            l.a = a;
            l.b = b;
            l.bodyA = it->key.a == id ? body : other(it->a);
            l.bodyB = it->key.b == id ? body : other(it->b);
            out.push_back(std::move(l));
        }
        it = pairs.erase(it);
    }
}

void WorldImpl::Deliver(Phase phase, const Pair& pair, Collider* a, Rigidbody* bodyA, Collider* b,
                        Rigidbody* bodyB, const RawContact* contacts, size_t contactCount) {
    // The second half goes out only if the first half's callbacks left both colliders as they
    // were (a callback that removes one has sent its exits already).
    auto stillValid = [&] {
        if (phase == Phase::Exit && (!a->record_ || !b->record_)) return true;
        return a->record_ && b->record_ && a->record_->serial == pair.serialA &&
               b->record_->serial == pair.serialB;
    };
    const bool wasRegistered = a->record_ && b->record_;
    using C = Component;
    if (pair.key.trigger) {
        const uint8_t callback = phase == Phase::Enter  ? C::kTriggerEnter
                                 : phase == Phase::Stay ? C::kTriggerStay
                                                        : C::kTriggerExit;
        auto send = [phase](Collider* other) {
            return [phase, other](Component* c) {
                if (phase == Phase::Enter)
                    c->OnTriggerEnter(other);
                else if (phase == Phase::Stay)
                    c->OnTriggerStay(other);
                else
                    c->OnTriggerExit(other);
            };
        };
        if (SideMayReceive(a, bodyA, callback)) {
            SendToSide(a, bodyA, callback, send(b));
            if (wasRegistered && !stillValid()) return;
        }
        if (SideMayReceive(b, bodyB, callback)) SendToSide(b, bodyB, callback, send(a));
        return;
    }
    const uint8_t callback = phase == Phase::Enter  ? C::kCollisionEnter
                             : phase == Phase::Stay ? C::kCollisionStay
                                                    : C::kCollisionExit;
    // The records handed to callbacks are reused (one per nesting level: a callback can cause
    // another delivery), so their contact lists keep their storage from step to step.
    struct Lease {
        WorldImpl& w;
        Collision& c;
        explicit Lease(WorldImpl& world) : w(world), c(Take(world)) {}
        ~Lease() { --w.collisionDepth; }
        static Collision& Take(WorldImpl& world) {
            if (world.collisionDepth == world.collisionPool.size())
                world.collisionPool.push_back(std::make_unique<Collision>());
            return *world.collisionPool[world.collisionDepth++];
        }
    };
    auto collision = [&](Collision& c, Collider* self, Rigidbody* selfBody, Collider* other,
                         Rigidbody* otherBody, bool selfIsA) {
        c.collider = other;
        c.rigidbody = otherBody;
        c.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
        c.transform = c.gameObject->transform();
        c.relativeVelocity = VelocityOf(otherBody) - VelocityOf(selfBody);
        btVector3 impulse(0, 0, 0);
        c.contacts.clear();
        for (size_t i = 0; i < contactCount; ++i) {
            const RawContact& rc = contacts[i];
            const btVector3 n = selfIsA ? rc.normal : -rc.normal;
            c.contacts.push_back({FromBt(rc.point), FromBt(n), rc.separation, self, other});
            impulse += n * rc.impulse;
        }
        c.impulse = FromBt(impulse);
    };
    auto send = [phase](const Collision& col) {
        return [phase, &col](Component* c) {
            if (phase == Phase::Enter)
                c->OnCollisionEnter(col);
            else if (phase == Phase::Stay)
                c->OnCollisionStay(col);
            else
                c->OnCollisionExit(col);
        };
    };
    if (SideMayReceive(a, bodyA, callback)) {
        Lease forA(*this);
        collision(forA.c, a, bodyA, b, bodyB, true);
        SendToSide(a, bodyA, callback, send(forA.c));
        if (wasRegistered && !stillValid()) return;
    }
    if (SideMayReceive(b, bodyB, callback)) {
        Lease forB(*this);
        collision(forB.c, b, bodyB, a, bodyA, false);
        SendToSide(b, bodyB, callback, send(forB.c));
    }
}

}  // namespace engine::physics_detail
