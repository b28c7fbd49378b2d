#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// ---- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(&scene), impl_(std::make_unique<physics_detail::WorldImpl>(*this, scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
    return scene.GetSystem<PhysicsWorld>();
}

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt);
}

void PhysicsWorld::OnSceneUnloading() {
    // Objects moved to another scene (DontDestroyOnLoad) go on in that scene's world.
    std::vector<Rigidbody*> movedBodies;
    std::vector<Collider*> movedColliders;
    for (auto& b : impl_->bodies)
        if (b->rb->gameObject()->scene() != scene_) movedBodies.push_back(b->rb);
    for (auto& r : impl_->colliders)
        if (r->collider->gameObject()->scene() != scene_) movedColliders.push_back(r->collider);
    impl_->unloading = true;
    impl_->TearDownAll();
    for (Rigidbody* rb : movedBodies)
        if (PhysicsWorld* w = physics_detail::WorldImpl::WorldFor(*rb)) w->impl().AddBody(rb);
    for (Collider* c : movedColliders)
        if (PhysicsWorld* w = physics_detail::WorldImpl::WorldFor(*c)) w->impl().AddCollider(c);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    return impl_->Raycast(origin, direction, maxDistance, layerMask, triggers, &hit, nullptr);
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                              uint32_t layerMask, QueryTriggerInteraction triggers,
                              std::vector<RaycastHit>& out) {
    impl_->Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr, &out);
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncTransforms();
}

PhysicsWorld::Stats PhysicsWorld::stats() {
    impl_->SyncStructure();
    Stats s;
    s.rigidbodies = static_cast<int>(impl_->bodies.size());
    s.staticColliders = static_cast<int>(impl_->statics.size());
    for (auto& b : impl_->bodies)
        s.bodyColliders += static_cast<int>(b->solids.size() + b->triggers.size());
    s.bulletWorld = impl_->world != nullptr;
    if (!impl_->world) return s;
    const btCollisionObjectArray& objs = impl_->world->getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i)
        if (objs[i]->isActive()) ++s.updatedObjects;
    s.pairs = static_cast<int>(impl_->pairs.size());
    return s;
}

namespace physics_detail {
namespace {

uint64_t g_serial = 0;
bool g_warnedNotInstalled = false;
Tracer* g_tracer = nullptr;
StaticReset::Entry g_reset{"physics world", [] { g_warnedNotInstalled = false; }};

// Bullet's damping multiplies the velocity by (1 - d)^step; the engine the game was tuned on
// divides it by (1 + drag * step). With the fixed step the two agree exactly for this d.
btScalar DampingFor(float drag) {
    if (drag <= 0.f) return 0;
    const double dt = Time::kFixedDeltaTime;
    return static_cast<btScalar>(1.0 - std::pow(1.0 / (1.0 + drag * dt), 1.0 / dt));
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    return std::fabs(a.getRotation().dot(b.getRotation())) > 1.f - 1e-7f;
}

bool NearlyEqual(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude() < 1e-10f;
}

bool IsIdentity(const btTransform& t) {
    return NearlyEqual(t, btTransform::getIdentity());
}

GameObject* ParentOf(const GameObject* g) {
    Transform* p = g->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return PairRelevant(SideOf(a), SideOf(b)) && btCollisionDispatcher::needsCollision(a, b);
    }
};

// Pairs are kept by the broadphase whenever they might ever matter; whether they matter now
// (kinematic or not, trigger or not) is decided per step by the dispatcher.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Side a = SideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        Side b = SideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return (a.body || b.body) && a.body != b.body;
    }
};

struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (co->getUserIndex() == kBodyHandle) co->activate(true);
        return true;
    }
};

template <class T>
void EraseValue(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

void SetTracer(Tracer* tracer) {
    g_tracer = tracer;
}
Tracer* CurrentTracer() {
    return g_tracer;
}

Side SideOf(const btCollisionObject* co) {
    Side s;
    if (co->getUserIndex() == kBodyHandle) {
        s.body = static_cast<BodyRecord*>(co->getUserPointer());
    } else if (co->getUserIndex() == kColliderHandle) {
        s.collider = static_cast<ColliderRecord*>(co->getUserPointer());
        s.body = s.collider->owner;
        s.trigger = s.collider->trigger;
    }
    return s;
}

bool PairRelevant(const Side& a, const Side& b) {
    if (!a.body && !b.body) return false;  // static against static
    if (a.body == b.body) return false;    // parts of one body
    if (a.trigger || b.trigger) return true;
    return (a.body && !a.body->kinematic) || (b.body && !b.body->kinematic);
}

// ---- life --------------------------------------------------------------------------------

namespace {

// One collision configuration for every world of the process (its pools are shared), sized for
// the game: a race has a few bodies touching a few colliders each. Bullet's default reserves
// 4096 manifolds and 4096 algorithms per world; past the pools it allocates from the heap.
btDefaultCollisionConstructionInfo GamePools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

btCollisionConfiguration& SharedConfig() {
    static btDefaultCollisionConfiguration config(GamePools());
    return config;
}

// Bullet's island bookkeeping, over the bodies and their triggers only. Bullet's own passes
// walk every collision object to number the ones that can move and to reset the others, which
// static colliders keep from their creation on (no island, no solver body).
class IslandManager final : public btSimulationIslandManager {
public:
    explicit IslandManager(WorldImpl& impl) : impl_(impl) {}

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        impl_.CollectBodyObjects(objects_);
        int index = 0;
        for (btCollisionObject* co : objects_) {
            if (!co->isStaticOrKinematicObject()) co->setIslandTag(index++);
            co->setCompanionId(-1);
            co->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (btCollisionObject* co : objects_) {
            if (!co->isStaticOrKinematicObject()) {
                co->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = co->getWorldArrayIndex();
                co->setCompanionId(-1);
                ++index;
            } else {
                co->setIslandTag(-1);
                co->setCompanionId(-2);
            }
        }
    }

private:
    WorldImpl& impl_;
    std::vector<btCollisionObject*> objects_;
};

// Bullet's step walks every collision object for bounds, kinematic states and islands; here
// those passes go over the bodies only (static colliders sleep and never need them).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(WorldImpl& impl, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                  btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), impl_(impl) {
        // Bullet owns its island manager and frees it the way it made it.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = new (btAlignedAlloc(sizeof(IslandManager), 16)) IslandManager(impl);
    }
    void updateAabbs() override { impl_.UpdateMovingBounds(); }

protected:
    void saveKinematicState(btScalar dt) override { impl_.SaveKinematicStates(dt); }

private:
    WorldImpl& impl_;
};

}  // namespace

WorldImpl::WorldImpl(PhysicsWorld& o, Scene& s) : owner(o), scene(s) {
    gravity = Physics::gravity();
}

void WorldImpl::EnsureBullet() {
    if (world) return;
    dispatcher = std::make_unique<Dispatcher>(&SharedConfig());
    broadphase = std::make_unique<btDbvtBroadphase>();
    filter = std::make_unique<PairFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(*this, dispatcher.get(), broadphase.get(), solver.get(),
                                            &SharedConfig());
    // Static objects stay where they are: only moved objects get their bounds recomputed.
    world->setForceUpdateAllAabbs(false);
    // Pairs are processed in the order of their objects' creation, not in the order the
    // broadphase tree happens to find them: the solver's order, and so every result, does not
    // change when the tree is rebuilt.
    world->getDispatchInfo().m_deterministicOverlappingPairs = true;
    gravity = Physics::gravity();
    world->setGravity(ToBt(gravity));
}

WorldImpl::~WorldImpl() {
    TearDownAll();
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    filter.reset();
}

void WorldImpl::TearDownAll() {
    for (auto& b : bodies) {
        if (b->inWorld) world->removeRigidBody(b->body.get());
        if (!b->kinematic) {
            b->rb->velocity_ = FromBt(b->body->getLinearVelocity());
            b->rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
        }
        b->rb->record_ = nullptr;
        b->rb->world_ = nullptr;
    }
    for (auto& r : colliders) {
        if (r->object) world->removeCollisionObject(r->object.get());
        r->collider->record_ = nullptr;
        r->collider->world_ = nullptr;
    }
    bodies.clear();  // before the shapes their compounds refer to
    colliders.clear();
    statics.clear();
    dirtyColliders.clear();
    dirtyBodies.clear();
    movedColliders.clear();
    movedBodies.clear();
    graveyard.clear();
    pairs.clear();
    current.clear();
    events.clear();
    structureDirty = false;
}

PhysicsWorld* WorldImpl::WorldFor(Component& c) {
    Scene* s = c.gameObject() ? c.gameObject()->scene() : nullptr;
    PhysicsWorld* w = s ? PhysicsWorld::Of(*s) : nullptr;
    if (!w && !g_warnedNotInstalled) {
        g_warnedNotInstalled = true;
        Debug::LogWarning("Physics is not installed: colliders and rigidbodies are not simulated");
    }
    if (w && w->impl().unloading) return nullptr;
    return w;
}

// ---- registration ------------------------------------------------------------------------

void WorldImpl::QueueCollider(ColliderRecord* r) {
    structureDirty = true;
    if (r->queued) return;
    r->queued = true;
    dirtyColliders.push_back(r);
}

void WorldImpl::QueueBody(BodyRecord* b) {
    structureDirty = true;
    if (b->queued) return;
    b->queued = true;
    dirtyBodies.push_back(b);
}

void WorldImpl::AddCollider(Collider* c) {
    if (unloading || c->record_) return;
    EnsureBullet();
    auto rec = std::make_unique<ColliderRecord>();
    rec->world = this;
    rec->collider = c;
    rec->serial = ++g_serial;
    rec->Watch(c->transform());
    c->record_ = rec.get();
    c->world_ = &owner;
    QueueCollider(rec.get());
    colliders.push_back(std::move(rec));
}

void WorldImpl::RemoveCollider(Collider* c, bool sendExits) {
    ColliderRecord* r = c->record_;
    if (!r) return;
    Rigidbody* body = r->owner ? r->owner->rb : nullptr;
    Detach(r);
    if (r->queued) EraseValue(dirtyColliders, r);
    if (r->moved) EraseValue(movedColliders, r);
    graveyard.push_back(std::move(r->shape));
    std::vector<Leaving> leaving;
    TakePairsOf(c, body, leaving);
    c->record_ = nullptr;
    c->world_ = nullptr;
    colliders.erase(std::find_if(colliders.begin(), colliders.end(),
                                 [r](const auto& p) { return p.get() == r; }));
    SyncStructure();  // the body it was part of is rebuilt without it
    if (!sendExits || unloading) return;
    for (const Leaving& l : leaving)
        Deliver(Phase::Exit, l.pair, l.a, l.bodyA, l.b, l.bodyB, nullptr, 0);
}

void WorldImpl::ColliderChanged(Collider* c) {
    if (c->record_) QueueCollider(c->record_);
}

void WorldImpl::AddBody(Rigidbody* rb) {
    if (unloading || rb->record_) return;
    EnsureBullet();
    auto b = std::make_unique<BodyRecord>();
    b->world = this;
    b->rb = rb;
    b->kinematic = rb->isKinematic_;
    b->compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(b->kinematic ? 0.f : rb->mass_, nullptr,
                                                  b->compound.get());
    b->body = std::make_unique<btRigidBody>(info);
    btRigidBody* body = b->body.get();
    body->setUserPointer(b.get());
    body->setUserIndex(kBodyHandle);
    // Gravity is set per body (useGravity); gyroscopic torque would turn frozen axes.
    body->setFlags((body->getFlags() | BT_DISABLE_WORLD_GRAVITY) &
                   ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body->setSleepingThresholds(0.1f, 0.1f);
    btTransform pose = BodyPose(b.get());
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    b->sweepFrom = pose;
    if (!b->kinematic) {
        body->setLinearVelocity(ToBt(rb->velocity_));
        body->setAngularVelocity(ToBt(rb->angularVelocity_));
    }
    b->Watch(rb->transform());
    rb->record_ = b.get();
    rb->world_ = &owner;
    QueueBody(b.get());
    bodies.push_back(std::move(b));
    // Colliders below it may now belong to it.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->record_ && c->world_ == &owner) QueueCollider(c->record_);
}

void WorldImpl::RemoveBody(Rigidbody* rb) {
    BodyRecord* b = rb->record_;
    if (!b) return;
    if (!b->kinematic) {
        rb->velocity_ = FromBt(b->body->getLinearVelocity());
        rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
    }
    std::vector<ColliderRecord*> parts = b->solids;
    parts.insert(parts.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderRecord* r : parts) {
        Detach(r);
        QueueCollider(r);  // static now, or part of a body further up
    }
    if (b->queued) EraseValue(dirtyBodies, b);
    if (b->moved) EraseValue(movedBodies, b);
    if (b->inWorld) world->removeRigidBody(b->body.get());
    rb->record_ = nullptr;
    rb->world_ = nullptr;
    bodies.erase(
        std::find_if(bodies.begin(), bodies.end(), [b](const auto& p) { return p.get() == b; }));
}

// ---- structure ---------------------------------------------------------------------------

BodyRecord* WorldImpl::FindOwner(const Collider* c) const {
    for (const GameObject* g = c->gameObject(); g; g = ParentOf(g))
        for (const auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                rb && rb->record_ && rb->world_ == &owner)
                return rb->record_;
    return nullptr;
}

btTransform WorldImpl::BodyPose(const BodyRecord* b) const {
    const Transform* t = b->rb->transform();
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

void WorldImpl::AddStaticObject(ColliderRecord* r, const btTransform& pose) {
    r->object = std::make_unique<btCollisionObject>();
    btCollisionObject* obj = r->object.get();
    obj->setCollisionShape(r->shape.get());
    obj->setUserPointer(r);
    obj->setUserIndex(kColliderHandle);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setWorldTransform(pose);
    // Never active: Bullet then skips its bounds in every step and it never pairs with other
    // static objects.
    obj->forceActivationState(ISLAND_SLEEPING);
    world->addCollisionObject(obj, btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    r->staticIndex = statics.size();
    statics.push_back(r);
    NoteFixedInsert();
    WakeBodiesAround(obj);
}

void WorldImpl::WakeBodiesAround(const btCollisionObject* obj) {
    if (bodies.empty()) return;
    btVector3 lo, hi;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
    WakeCallback cb;
    broadphase->aabbTest(lo, hi, cb);
}

void WorldImpl::Attach(ColliderRecord* r) {
    Collider* c = r->collider;
    const Transform* t = c->transform();
    r->xf = t;
    r->trigger = c->isTrigger();
    r->scale = t->lossyScale();
    r->geom = ScaleShape(c->shape(), r->scale);
    if (r->shape) graveyard.push_back(std::move(r->shape));
    r->shape = BuildShape(r->geom);
    r->shape->setUserPointer(r);
    r->moved = false;  // the pose is read now (it stays listed until the next sync skips it)
    const btTransform pose = ColliderPose(*c);
    BodyRecord* b = FindOwner(c);
    if (b) {
        r->owner = b;
        r->local = BodyPose(b).inverse() * pose;
        if (r->trigger) {
            r->object = std::make_unique<btCollisionObject>();
            btCollisionObject* obj = r->object.get();
            obj->setCollisionShape(r->shape.get());
            obj->setUserPointer(r);
            obj->setUserIndex(kColliderHandle);
            obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
            obj->forceActivationState(DISABLE_DEACTIVATION);
            obj->setWorldTransform(b->body->getWorldTransform() * r->local);
            world->addCollisionObject(obj, btBroadphaseProxy::SensorTrigger,
                                      btBroadphaseProxy::AllFilter);
            b->triggers.push_back(r);
            ++attachedTriggers;
            UpdateReach(b);
        } else {
            b->solids.push_back(r);
            QueueBody(b);
        }
    } else {
        AddStaticObject(r, pose);
        if (r->trigger) ++attachedTriggers;
    }
    r->attached = true;
}

void WorldImpl::Detach(ColliderRecord* r) {
    if (!r->attached) return;
    if (r->object) {
        world->removeCollisionObject(r->object.get());
        r->object.reset();
    }
    if (r->trigger) --attachedTriggers;
    if (r->owner) {
        if (r->trigger) {
            EraseValue(r->owner->triggers, r);
        } else {
            EraseValue(r->owner->solids, r);
            QueueBody(r->owner);
        }
    } else if (r->staticIndex != SIZE_MAX) {
        statics[r->staticIndex] = statics.back();
        statics[r->staticIndex]->staticIndex = r->staticIndex;
        statics.pop_back();
        r->staticIndex = SIZE_MAX;
    }
    r->owner = nullptr;
    r->attached = false;
}

void WorldImpl::ApplyStructure() {
    while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
        std::vector<ColliderRecord*> cs;
        cs.swap(dirtyColliders);
        for (ColliderRecord* r : cs) {
            r->queued = false;
            Detach(r);
        }
        // Attach after every detach, so owners are found among the bodies as they are now.
        for (ColliderRecord* r : cs) Attach(r);
        std::vector<BodyRecord*> bs;
        bs.swap(dirtyBodies);
        for (BodyRecord* b : bs) {
            b->queued = false;
            RebuildBody(b);
        }
    }
    graveyard.clear();
    structureDirty = false;
}

// ---- bodies ------------------------------------------------------------------------------

void WorldImpl::RebuildBody(BodyRecord* b) {
    btRigidBody* body = b->body.get();
    if (b->inWorld) {
        world->removeRigidBody(body);
        b->inWorld = false;
    }
    std::unique_ptr<btCompoundShape> old = std::move(b->compound);
    if (b->solids.size() == 1 && IsIdentity(b->solids[0]->local)) {
        body->setCollisionShape(b->solids[0]->shape.get());
    } else {
        b->compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b->solids.size()));
        for (ColliderRecord* r : b->solids) b->compound->addChildShape(r->local, r->shape.get());
        body->setCollisionShape(b->compound.get());
    }
    b->kinematic = b->rb->isKinematic_;
    if (b->kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setCollisionFlags(body->getCollisionFlags() &
                                ~btCollisionObject::CF_KINEMATIC_OBJECT);
        if (body->getActivationState() == DISABLE_DEACTIVATION)
            body->forceActivationState(ACTIVE_TAG);
    }
    ApplyMass(b);
    ApplyFactors(b);
    ApplyDamping(b);
    world->addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b->inWorld = true;
    ApplyGravity(b);
    if (!b->kinematic) body->activate(true);
    UpdateFollowers(b);
    UpdateReach(b);
    MarkBoundsStale(b);
}

void WorldImpl::ApplyMass(BodyRecord* b) {
    btRigidBody* body = b->body.get();
    if (b->kinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        const btScalar m = b->rb->mass_;
        btVector3 inertia(0, 0, 0);
        if (b->solids.empty())
            inertia.setValue(0.4f * m, 0.4f * m, 0.4f * m);  // a unit sphere
        else
            body->getCollisionShape()->calculateLocalInertia(m, inertia);
        body->setMassProps(m, inertia);
    }
    body->updateInertiaTensor();
    ApplyGravity(b);  // Bullet keeps gravity as a force, so it depends on the mass
}

void WorldImpl::ApplyFactors(BodyRecord* b) {
    const RigidbodyConstraints c = b->rb->constraints_;
    auto free = [c](RigidbodyConstraints bit) { return HasAll(c, bit) ? 0.f : 1.f; };
    btVector3 lin(free(RigidbodyConstraints::FreezePositionX),
                  free(RigidbodyConstraints::FreezePositionY),
                  free(RigidbodyConstraints::FreezePositionZ));
    btVector3 ang(free(RigidbodyConstraints::FreezeRotationX),
                  free(RigidbodyConstraints::FreezeRotationY),
                  free(RigidbodyConstraints::FreezeRotationZ));
    btRigidBody* body = b->body.get();
    body->setLinearFactor(lin);
    body->setAngularFactor(ang);
    if (!b->kinematic) {
        body->setLinearVelocity(body->getLinearVelocity() * lin);
        body->setAngularVelocity(body->getAngularVelocity() * ang);
    }
}

void WorldImpl::ApplyDamping(BodyRecord* b) {
    b->body->setDamping(DampingFor(b->rb->drag_), DampingFor(b->rb->angularDrag_));
}

void WorldImpl::ApplyGravity(BodyRecord* b) {
    b->body->setGravity(b->rb->useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
}

void WorldImpl::PlaceBody(BodyRecord* b, const btTransform& pose, bool swept) {
    btRigidBody* body = b->body.get();
    body->setWorldTransform(pose);
    // A kinematic move keeps the last step's pose, so the step gives the body the velocity of
    // the move; everything else is a teleport.
    if (!(swept && b->kinematic)) body->setInterpolationWorldTransform(pose);
    // A teleport crosses nothing on its way; a move (MovePosition) is swept in the step.
    if (!swept) b->sweepFrom = pose;
    body->updateInertiaTensor();
    if (!b->kinematic) body->activate(true);
    UpdateFollowers(b);
    MarkBoundsStale(b);
}

void WorldImpl::SyncBodyFromTransform(BodyRecord* b) {
    if (!b->moved) return;
    b->moved = false;  // it stays listed until the next sync skips it
    PlaceBody(b, BodyPose(b), false);
}

void WorldImpl::NoteMoved(BodyRecord* b) {
    if (b->moved || b == writing) return;
    b->moved = true;
    movedBodies.push_back(b);
}

void WorldImpl::NoteMoved(ColliderRecord* r) {
    if (r->moved || (r->owner && r->owner == writing)) return;
    r->moved = true;
    movedColliders.push_back(r);
}

void BodyRecord::TransformMoved() {
    world->NoteMoved(this);
}

void ColliderRecord::TransformMoved() {
    world->NoteMoved(this);
}

void WorldImpl::WriteBodyTransform(BodyRecord* b, bool position, bool rotation) {
    const btTransform& pose = b->body->getWorldTransform();
    Transform* t = b->rb->transform();
    writing = b;
    if (position && rotation)
        t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    else if (position)
        t->SetPosition(FromBt(pose.getOrigin()));
    else if (rotation)
        t->SetRotation(FromBt(pose.getRotation()));
    writing = nullptr;
}

void WorldImpl::UpdateFollowers(BodyRecord* b) {
    for (ColliderRecord* r : b->triggers)
        if (r->object) r->object->setWorldTransform(b->body->getWorldTransform() * r->local);
}

void WorldImpl::MarkBoundsStale(BodyRecord* b) {
    b->boundsStale = true;
}

void WorldImpl::UpdateReach(BodyRecord* b) {
    btScalar reach = 0;
    auto add = [&](const ColliderRecord* r) {
        reach = std::max(reach, r->local.getOrigin().length() + BoundingRadius(r->geom));
    };
    for (const ColliderRecord* r : b->solids) add(r);
    for (const ColliderRecord* r : b->triggers) add(r);
    b->reach = reach;
}

// ---- broadphase ----------------------------------------------------------------------------

// Bullet's broadphase keeps two trees: objects that moved in the last two steps and the resting
// ones. New objects go into the first and move into the resting tree one by one, and a course
// built front to back inserted that way grows a tree as deep as it is long, so every ray and
// every moved body walks a path through all of it. Once a batch of static colliders has settled
// (two steps after the last was added or moved), the resting tree is rebuilt top down; a few
// additions to a balanced tree do no harm and wait for more.
void WorldImpl::NoteFixedInsert() {
    ++fixedInserts;
    fixedTreeDueAt = bulletSteps + btDbvtBroadphase::STAGECOUNT;
}

void WorldImpl::OptimizeFixedTree() {
    if (fixedInserts == 0 || bulletSteps < fixedTreeDueAt) return;
    btDbvt& fixedSet = broadphase->m_sets[1];
    if (fixedInserts * 4 < std::max(fixedLeavesAtBuild, 32)) return;
    fixedSet.optimizeTopDown();
    fixedInserts = 0;
    fixedLeavesAtBuild = fixedSet.m_leaves;
}

void WorldImpl::UpdateMovingBounds() {
    // Only awake objects, in the world's own order (the order pairs are found in), as Bullet's
    // own pass does when static objects are never active.
    moving.clear();
    for (auto& b : bodies) {
        if (b->inWorld && b->body->isActive()) {
            moving.push_back(b->body.get());
            b->boundsStale = false;
        }
        for (ColliderRecord* r : b->triggers)
            if (r->object && r->object->isActive()) moving.push_back(r->object.get());
    }
    std::sort(moving.begin(), moving.end(),
              [](const btCollisionObject* x, const btCollisionObject* y) {
                  return x->getWorldArrayIndex() < y->getWorldArrayIndex();
              });
    for (btCollisionObject* m : moving) world->updateSingleAabb(m);
}

void WorldImpl::CollectBodyObjects(std::vector<btCollisionObject*>& out) const {
    out.clear();
    for (const auto& b : bodies) {
        if (b->inWorld) out.push_back(b->body.get());
        for (const ColliderRecord* r : b->triggers)
            if (r->object) out.push_back(r->object.get());
    }
    std::sort(out.begin(), out.end(), [](const btCollisionObject* x, const btCollisionObject* y) {
        return x->getWorldArrayIndex() < y->getWorldArrayIndex();
    });
}

void WorldImpl::SaveKinematicStates(btScalar dt) {
    for (auto& b : bodies)
        if (b->inWorld && b->body->isKinematicObject() &&
            b->body->getActivationState() != ISLAND_SLEEPING)
            b->body->saveKinematicState(dt);
}

// ---- step --------------------------------------------------------------------------------

void WorldImpl::SyncTransforms() {
    SyncStructure();
    // Only what scripts moved since the last sync: the lists grow as transforms change.
    for (size_t i = 0; i < movedBodies.size(); ++i) SyncBodyFromTransform(movedBodies[i]);
    movedBodies.clear();
    for (size_t i = 0; i < movedColliders.size(); ++i) {
        ColliderRecord* r = movedColliders[i];
        if (!r->moved) continue;
        r->moved = false;
        if (!r->attached || r->queued) continue;  // attached anew where it is now
        const Transform* t = r->xf;
        if (!NearlyEqual(t->lossyScale(), r->scale)) {
            QueueCollider(r);
            continue;
        }
        if (BodyRecord* b = r->owner) {
            // Part of a body: only a move relative to the body changes the body.
            if (!NearlyEqual(BodyPose(b).inverse() * ColliderPose(*r->collider), r->local))
                QueueCollider(r);
            continue;
        }
        r->object->setWorldTransform(ColliderPose(*r->collider));
        world->updateSingleAabb(r->object.get());
        NoteFixedInsert();
        WakeBodiesAround(r->object.get());
    }
    movedColliders.clear();
    SyncStructure();
}

void WorldImpl::Step(float dt) {
    if (unloading) return;
    SyncStructure();
    if (bodies.empty() && pairs.empty()) return;  // nothing can move or report (or no world)
    if (!(Physics::gravity() == gravity)) {
        gravity = Physics::gravity();
        world->setGravity(ToBt(gravity));
        for (auto& b : bodies) {
            ApplyGravity(b.get());
            b->body->activate(true);
        }
    }
    SyncTransforms();
    // The step's bounds pass (UpdateMovingBounds) covers every awake object; only sleeping ones
    // that were moved need it done here.
    for (auto& b : bodies)
        if (b->boundsStale && b->inWorld && !b->body->isActive()) {
            world->updateSingleAabb(b->body.get());
            b->boundsStale = false;
        }
    for (auto& b : bodies) {
        b->wasActive = b->body->isActive();
        if (!b->kinematic) b->stepVelocity = b->body->getLinearVelocity();
    }
    // One Bullet step of exactly dt: no substeps, no interpolation, the same every run.
    if (g_tracer) g_tracer->BeforeStep(*this);
    world->stepSimulation(dt, 0, dt);
    ++bulletSteps;
    OptimizeFixedTree();
    for (auto& b : bodies)
        if (b->kinematic) b->stepVelocity = b->body->getLinearVelocity();
    GatherContacts();
    for (auto& bp : bodies) {
        BodyRecord* b = bp.get();
        if (b->kinematic || !(b->wasActive || b->body->isActive())) continue;
        WriteBodyTransform(b);
        UpdateFollowers(b);
    }
    SweepTriggers();
    for (auto& b : bodies) b->sweepFrom = b->body->getWorldTransform();
    DeliverEvents();
}

}  // namespace physics_detail
}  // namespace engine
