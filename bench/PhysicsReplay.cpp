/*
 * Records what one scene's live physics world is given and plays it back in a bare Bullet world,
 * counting ray hits. While a recorder exists it is the physics tracer: rays collect until the next
 * step, which stores them with the statics that changed and the state of the bodies. Replay then
 * casts, applies and steps, in that order. Bodies are put back to their recorded pose and
 * velocities before a step, so differences in simulation do not build up. The replay world keeps
 * pointers into the recording, which must stay alive and unchanged while it runs.
 */
#include "bench/PhysicsReplay.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace benchsupport {

using engine::physics_detail::BodyRecord;
using engine::physics_detail::ColliderRecord;
using engine::physics_detail::WorldImpl;

namespace {

// Exact, with no tolerance: a static that moved by 0.0001 counts as changed, and a single part
// with that offset from its body needs a compound.
bool Same(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
           a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
}

// `local` has two meanings: the world pose for a static collider, the offset from the body for a
// part of a body. The layer is read at the time of the call, so a later layer change shows up as a
// changed shape.
ReplayShape ShapeOf(const ColliderRecord* r, const btTransform& local) {
    ReplayShape s;
    s.geom = r->geom;
    s.local = local;
    s.layer = r->collider->gameObject()->layer;
    s.trigger = r->trigger;
    return s;
}

}  // namespace

// Decides when BeforeStep records a static again and when Place rebuilds a body. A field missing
// from this comparison could change in the recording without the replay following it.
bool ReplayShape::operator==(const ReplayShape& o) const {
    return geom.kind == o.geom.kind && geom.halfExtents == o.geom.halfExtents &&
           geom.radius == o.geom.radius && geom.halfSegment == o.geom.halfSegment &&
           geom.axis == o.geom.axis && Same(local, o.local) && layer == o.layer &&
           trigger == o.trigger;
}

// ---- recording -----------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(const engine::Scene* scene) : scene_(scene) {
    engine::physics_detail::SetTracer(this);
}

ReplayRecorder::~ReplayRecorder() {
    // Physics must not keep a pointer to a recorder that is gone.
    engine::physics_detail::SetTracer(nullptr);
}

// Ends a recording: rays cast since the last step belong to no step and become raysAfter.
// `statics_` stays filled, so steps recorded after this call would list only changes against
// statics that the returned recording holds.
ReplayRecording ReplayRecorder::Take() {
    rec_.raysAfter = std::move(pending_);
    pending_.clear();
    return std::move(rec_);
}

void ReplayRecorder::Ray(WorldImpl& world, const btVector3& origin, const btVector3& dir,
                         btScalar maxT, uint32_t mask, bool hitTriggers, bool all) {
    // The tracer is called for other scenes' worlds too; their rays and steps stay out of the
    // recording.
    if (&world.scene != scene_) return;
    pending_.push_back({origin, dir, maxT, mask, hitTriggers, all});
    ++rec_.rays;
}

void ReplayRecorder::BeforeStep(WorldImpl& world) {
    if (&world.scene != scene_) return;
    ReplayStep step;
    step.raysBefore = std::move(pending_);
    pending_.clear();

    std::map<uint64_t, ReplayShape> now;
    for (const ColliderRecord* r : world.statics)
        now.emplace(r->serial, ShapeOf(r, r->object->getWorldTransform()));
    // Only differences are stored. With 1 and 2 known and now a moved 2 and a new 3,
    // removedStatics becomes 2, 1 and addedStatics 2, 3. A changed static is in both lists, so the
    // replay has to remove before it adds.
    for (const auto& [serial, shape] : now) {
        auto it = statics_.find(serial);
        if (it != statics_.end() && it->second == shape) continue;
        if (it != statics_.end()) step.removedStatics.push_back(serial);
        step.addedStatics.emplace_back(serial, shape);
    }
    for (const auto& [serial, shape] : statics_)
        if (!now.count(serial)) step.removedStatics.push_back(serial);
    statics_ = std::move(now);
    // The highest number of statics at any one step, not the number at the end.
    rec_.staticColliders = std::max(rec_.staticColliders, statics_.size());

    for (const auto& bp : world.bodies) {
        const BodyRecord* b = bp.get();
        // A body out of the world is missing from this step's list, which is how Apply learns to
        // drop it.
        if (!b->inWorld) continue;
        const btRigidBody* body = b->body.get();
        ReplayBody s;
        s.id = b->rb->GetInstanceID();
        for (const ColliderRecord* r : b->solids) s.solids.push_back(ShapeOf(r, r->local));
        for (const ColliderRecord* r : b->triggers) s.triggers.push_back(ShapeOf(r, r->local));
        s.pose = body->getWorldTransform();
        s.interpolation = body->getInterpolationWorldTransform();
        s.linear = body->getLinearVelocity();
        s.angular = body->getAngularVelocity();
        s.linearFactor = body->getLinearFactor();
        s.angularFactor = body->getAngularFactor();
        s.gravity = body->getGravity();
        s.kinematic = body->isKinematicObject();
        // Bullet stores inverses, with 0 for an infinite mass or a locked axis, and its setters
        // take 0 back with the same meaning. Inverse inertia (0.5, 0, 0.25) is recorded as (2, 0,
        // 4).
        s.mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
        const btVector3 inv = body->getInvInertiaDiagLocal();
        s.inertia = btVector3(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                              inv.z() > 0 ? 1 / inv.z() : 0);
        s.linearDamping = body->getLinearDamping();
        s.angularDamping = body->getAngularDamping();
        s.activation = body->getActivationState();
        step.bodies.push_back(std::move(s));
    }
    rec_.steps.push_back(std::move(step));
}

// ---- replay --------------------------------------------------------------------------------

namespace {

// What a Bullet object of the replay is: a static collider, a body or a trigger following one.
struct Tag {
    // Once a tag is filled in, exactly one of `solids` and `shape` is set; the ray code tests
    // `solids` and otherwise dereferences `shape`.
    const std::vector<ReplayShape>* solids = nullptr;  // a body's
    const ReplayShape* shape = nullptr;                // a static collider or a trigger
    // Stays -1 for a static. A body uses its instance id, and its triggers carry the same number,
    // which is what keeps them from pairing with it.
    int body = -1;                                     // index of the owner body
    bool kinematic = false;
};

// Adding an object to the world can already run the pair filter, so its user pointer must be set
// before it is added.
const Tag& TagOf(const btCollisionObject* co) {
    return *static_cast<const Tag*>(co->getUserPointer());
}

// The pair rules a program with these objects needs: nothing between static colliders or
// parts of one body, no contact between kinematic and static solids.
struct PairRules final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Tag& a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Tag& b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Two statics are -1 and -1: no pair. Body 7 and its own trigger are 7 and 7: no pair.
        // Body 7 with a static, or with body 9, is a pair.
        return (a.body >= 0 || b.body >= 0) && a.body != b.body;
    }
};

class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* x, const btCollisionObject* y) override {
        const Tag& a = TagOf(x);
        const Tag& b = TagOf(y);
        // A kinematic body against a static wall has neither a trigger nor a dynamic solid and is
        // dropped here. The same body against a static trigger goes on to Bullet's own test, which
        // also skips pairs where both objects sleep.
        const bool trigger = (a.shape && a.shape->trigger) || (b.shape && b.shape->trigger);
        const bool dynamic =
            (a.body >= 0 && !a.kinematic && a.solids) || (b.body >= 0 && !b.kinematic && b.solids);
        return (trigger || dynamic) && btCollisionDispatcher::needsCollision(x, y);
    }
};

struct Body {
    // Place moves this on to the newest recorded state at each step, so it also serves as the
    // previous state to compare settings with.
    const ReplayBody* built = nullptr;  // the state its shapes were made from
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    Tag tag;
    // One object per trigger, in the order of the recorded triggers; followerTags uses the same
    // indices.
    std::vector<std::unique_ptr<btCollisionObject>> followers;
    std::vector<Tag> followerTags;
};

struct Static {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    Tag tag;
    ReplayShape desc;
};

class World {
public:
    World() {
        btDefaultCollisionConstructionInfo info;
        // Starting capacities, not limits: Bullet allocates from the heap once a pool is full.
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher_ = std::make_unique<Dispatcher>(config_.get());
        broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&rules_);
        world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), &broadphase_,
                                                           &solver_, config_.get());
        // Bounding boxes are refreshed only for active objects, so the sleeping statics cost
        // nothing here at each step.
        world_->setForceUpdateAllAabbs(false);
    }
    ~World() {
        // The maps are declared after `world_` and are destroyed before it, so the objects have to
        // leave the world while they still exist.
        for (auto& [id, b] : bodies_) Remove(b);
        for (auto& [serial, s] : statics_) world_->removeCollisionObject(s.object.get());
    }

    void Apply(const ReplayStep& step) {
        for (uint64_t serial : step.removedStatics) {
            auto it = statics_.find(serial);
            if (it == statics_.end()) continue;
            world_->removeCollisionObject(it->second.object.get());
            statics_.erase(it);
        }
        for (const auto& [serial, desc] : step.addedStatics) AddStatic(serial, desc);
        // Bullet moves an untouched proxy to its resting tree after STAGECOUNT (2) steps. Statics
        // added when steps_ is 0 give 2, so the tree is rebuilt at the end of the second step,
        // once they are in it. Statics added before then push the rebuild back.
        if (!step.addedStatics.empty()) treeDueAt_ = steps_ + btDbvtBroadphase::STAGECOUNT;
        for (auto it = bodies_.begin(); it != bodies_.end();) {
            const bool present =
                std::any_of(step.bodies.begin(), step.bodies.end(),
                            [&](const ReplayBody& b) { return b.id == it->first; });
            if (present) {
                ++it;
            } else {
                // Remove only takes the objects out of the world; erasing the entry then frees
                // them.
                Remove(it->second);
                it = bodies_.erase(it);
            }
        }
        for (const ReplayBody& b : step.bodies) Place(b);
    }

    void Step() {
        // Zero substeps turns off Bullet's time accumulator: each call simulates exactly one step
        // of this length.
        world_->stepSimulation(engine::Time::kFixedDeltaTime, 0, engine::Time::kFixedDeltaTime);
        // The same rebuild of the resting tree the engine does for a course built at once.
        if (++steps_ == treeDueAt_) broadphase_.m_sets[1].optimizeTopDown();
    }

    double Cast(const ReplayRay& r, ReplayRays how) {
        return how == ReplayRays::Exact ? Exact(r) : General(r);
    }

private:
    void AddStatic(uint64_t serial, const ReplayShape& desc) {
        // Entries of a std::map do not move, so the pointers to `desc` and `tag` taken below stay
        // valid until the entry is erased.
        Static& s = statics_[serial];
        s.desc = desc;
        s.shape = engine::physics_detail::BuildShape(desc.geom);
        s.tag.shape = &s.desc;
        s.object = std::make_unique<btCollisionObject>();
        s.object->setCollisionShape(s.shape.get());
        s.object->setUserPointer(&s.tag);
        s.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    (desc.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        s.object->setWorldTransform(desc.local);
        // Keeps the static out of the box updates of each step. Its box is computed when it is
        // added, so the pose has to be set before that.
        s.object->forceActivationState(ISLAND_SLEEPING);
        world_->addCollisionObject(s.object.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }

    void Remove(Body& b) {
        for (auto& f : b.followers) world_->removeCollisionObject(f.get());
        if (b.body) world_->removeRigidBody(b.body.get());
    }

    void Build(Body& b, const ReplayBody& s, int index) {
        // Does nothing for a fresh body. For a rebuilt one it must come first, as the world still
        // refers to the shapes cleared below.
        Remove(b);
        b.shapes.clear();
        b.followers.clear();
        b.followerTags.clear();
        b.built = &s;
        b.tag = Tag{&s.solids, nullptr, index, s.kinematic};
        for (const ReplayShape& part : s.solids)
            b.shapes.push_back(engine::physics_detail::BuildShape(part.geom));
        btCollisionShape* shape = nullptr;
        // One part without an offset is used directly. Several parts, an offset part or no solids
        // at all (a body made only of triggers) go through a compound.
        if (s.solids.size() == 1 && Same(s.solids[0].local, btTransform::getIdentity())) {
            shape = b.shapes[0].get();
        } else {
            b.compound = std::make_unique<btCompoundShape>(false, int(s.solids.size()));
            for (size_t i = 0; i < s.solids.size(); ++i)
                b.compound->addChildShape(s.solids[i].local, b.shapes[i].get());
            shape = b.compound.get();
        }
        b.body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(s.mass, nullptr, shape, s.inertia));
        b.body->setUserPointer(&b.tag);
        // Without this flag, addRigidBody would give a dynamic body the world's gravity; Place
        // sets the recorded one instead.
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setSleepingThresholds(0.1f, 0.1f);
        if (s.kinematic)
            b.body->setCollisionFlags(b.body->getCollisionFlags() |
                                      btCollisionObject::CF_KINEMATIC_OBJECT);
        world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
        // Sized once, before the loop takes addresses of its elements: growing it in the loop
        // would leave earlier user pointers dangling.
        b.followerTags.resize(s.triggers.size());
        for (size_t i = 0; i < s.triggers.size(); ++i) {
            b.shapes.push_back(engine::physics_detail::BuildShape(s.triggers[i].geom));
            b.followerTags[i] = Tag{nullptr, &s.triggers[i], index, true};
            auto f = std::make_unique<btCollisionObject>();
            f->setCollisionShape(b.shapes.back().get());
            f->setUserPointer(&b.followerTags[i]);
            f->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            f->forceActivationState(DISABLE_DEACTIVATION);
            f->setWorldTransform(s.pose * s.triggers[i].local);
            world_->addCollisionObject(f.get(), btBroadphaseProxy::SensorTrigger,
                                       btBroadphaseProxy::AllFilter);
            b.followers.push_back(std::move(f));
        }
    }

    void Place(const ReplayBody& s) {
        auto [it, fresh] = bodies_.try_emplace(s.id);
        Body& b = it->second;
        // Read before Build overwrites `built`. It is null for a fresh body, and the `fresh` and
        // `rebuilt` tests come first in the conditions below so that it is not dereferenced then.
        const ReplayBody* last = b.built;
        const bool rebuilt = fresh || last->solids != s.solids || last->triggers != s.triggers ||
                             last->kinematic != s.kinematic;
        if (rebuilt) Build(b, s, int(s.id));
        b.built = &s;
        btRigidBody* body = b.body.get();
        // Settings only when they change, as a program sets them; the pose and the velocities
        // every step (racers are moved by position).
        if (rebuilt || last->mass != s.mass || last->inertia != s.inertia)
            body->setMassProps(s.mass, s.inertia);
        if (rebuilt || last->linearFactor != s.linearFactor ||
            last->angularFactor != s.angularFactor) {
            body->setLinearFactor(s.linearFactor);
            body->setAngularFactor(s.angularFactor);
        }
        if (rebuilt || last->linearDamping != s.linearDamping ||
            last->angularDamping != s.angularDamping)
            body->setDamping(s.linearDamping, s.angularDamping);
        if (rebuilt || last->gravity != s.gravity) body->setGravity(s.gravity);
        body->setWorldTransform(s.pose);
        // For a kinematic body Bullet derives the velocity from the gap between this transform and
        // the pose: 0.2 units apart with a step of 0.02 s gives 10 units per second.
        body->setInterpolationWorldTransform(s.interpolation);
        body->setLinearVelocity(s.linear);
        body->setAngularVelocity(s.angular);
        // The world-space inertia depends on the rotation and the mass settings, and setting the
        // pose does not refresh it, so this comes after both.
        body->updateInertiaTensor();
        // The plain setter refuses to leave the states that disable deactivation or simulation;
        // the forced one does not.
        if (body->getActivationState() != s.activation) body->forceActivationState(s.activation);
        for (size_t i = 0; i < b.followers.size(); ++i)
            b.followers[i]->setWorldTransform(s.pose * s.triggers[i].local);
    }

    // The engine's algorithm: broadphase candidates, exact shape tests.
    struct ExactRay final : btBroadphaseRayCallback {
        const ReplayRay* ray = nullptr;
        bool found = false;
        btScalar best = 0;
        int hits = 0;
        void Test(const ReplayShape& s, const btTransform& pose) {
            if (s.trigger && !ray->hitTriggers) return;
            if (!(ray->mask & engine::Physics::LayerBit(s.layer))) return;
            btScalar t;
            btVector3 n;
            // A closest-hit ray shortens its reach to the best hit so far; a ray that wants all
            // hits keeps its full length. After a hit at 3 with maxT 10, the next shape is tested
            // only up to 3.
            const btScalar limit = found && !ray->all ? best : ray->maxT;
            if (!engine::physics_detail::RayTest(s.geom, pose, ray->origin, ray->dir, limit, t, n))
                return;
            ++hits;
            if (!found || t < best) best = t;
            found = true;
        }
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Tag& tag = TagOf(co);
            if (tag.solids) {
                // Parts are tested one by one at body pose times offset, each with its own layer,
                // so the compound is not used.
                for (const ReplayShape& s : *tag.solids) Test(s, co->getWorldTransform() * s.local);
            } else {
                // The pose of a static or a trigger object already includes `local`; applying it
                // again would offset the shape twice.
                Test(*tag.shape, co->getWorldTransform());
            }
            return true;
        }
    };
    double Exact(const ReplayRay& r) {
        ExactRay cb;
        cb.ray = &r;
        for (int i = 0; i < 3; ++i) {
            // The tree walk reads these fields and the caller must fill them in. Direction (0, -1,
            // 0) gives inverses (large, -1, large) and signs (0, 1, 0); the large value stands in
            // for a division by zero.
            cb.m_rayDirectionInverse[i] = r.dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / r.dir[i];
            cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
        }
        // Measured in multiples of `dir`, like the inverses above, so `dir` need not have length
        // 1.
        cb.m_lambda_max = r.maxT;
        broadphase_.rayTest(r.origin, r.origin + r.dir * r.maxT, cb);
        return r.all ? cb.hits : cb.found;
    }

    // Bullet's general ray cast, with the same mask and trigger rule.
    template <class Base>
    struct Filtered final : Base {
        // Bullet wants two end points: origin (0, 0, 0), direction (0, 0, 1) and maxT 5 become a
        // segment ending at (0, 0, 5).
        const ReplayRay* ray;
        Filtered(const ReplayRay& r) : Base(r.origin, r.origin + r.dir * r.maxT), ray(&r) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Tag& tag = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            const ReplayShape& s = tag.solids ? tag.solids->front() : *tag.shape;
            if (s.trigger && !ray->hitTriggers) return false;
            return (ray->mask & engine::Physics::LayerBit(s.layer)) != 0;
        }
    };
    double General(const ReplayRay& r) {
        if (r.all) {
            Filtered<btCollisionWorld::AllHitsRayResultCallback> cb(r);
            world_->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
            return cb.m_collisionObjects.size();
        }
        Filtered<btCollisionWorld::ClosestRayResultCallback> cb(r);
        world_->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
        return cb.hasHit();
    }

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    btDbvtBroadphase broadphase_;
    PairRules rules_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::map<uint64_t, Static> statics_;
    std::map<uint64_t, Body> bodies_;
    uint64_t steps_ = 0, treeDueAt_ = 0;
};

}  // namespace

// A closest-hit ray adds 0 or 1, an all-hits ray the number of its hits: two closest rays that
// hit, one that misses and an all-hits ray with 4 hits give 6.
double Replay(const ReplayRecording& rec, ReplayRays rays) {
    World world;
    double hits = 0;
    for (const ReplayStep& step : rec.steps) {
        // Cast before Apply, so these rays meet the world as the previous step left it.
        for (const ReplayRay& r : step.raysBefore) hits += world.Cast(r, rays);
        world.Apply(step);
        world.Step();
    }
    for (const ReplayRay& r : rec.raysAfter) hits += world.Cast(r, rays);
    return hits;
}

}  // namespace benchsupport
