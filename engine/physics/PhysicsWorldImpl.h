#pragma once
// Internal to engine/physics: the Bullet side of one scene's physics world.
//
// The Bullet world is made when the first collider or body registers, so a scene without any
// has none. Every enabled collider has a record. A static collider owns a static Bullet object
// kept in Bullet's sleeping state, so Bullet neither recomputes its bounds in a step nor tests it
// against other static ones; the step's own per-object passes (bounds, kinematic states) walk the
// bodies only, never the static colliders. A collider that is part of a body is a child shape of
// the body (the body's own shape when it is the only one and sits at the body's origin), except a
// trigger, which gets a kinematic Bullet object that follows the body: Bullet's "no contact
// response" flag is per object, not per child shape.
//
// Structural changes (a collider or body enabled, resized, made a trigger...) queue records; the
// queue is applied before every step and query (SyncStructure), never inside a Bullet callback.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine {
class Collider;
class Transform;
class Rigidbody;
class Scene;
class GameObject;
}  // namespace engine

namespace engine::physics_detail {

enum HandleKind : int { kColliderHandle = 1, kBodyHandle = 2 };

struct BodyRecord;

// Records watch their transforms: a script's move puts them on the world's list of moved
// records, and the next sync looks at those only.
struct ColliderRecord final : TransformWatch {
    WorldImpl* world = nullptr;
    Collider* collider = nullptr;
    const Transform* xf = nullptr;  // the collider's transform
    uint64_t serial = 0;            // unique per registration, to spot stale events
    BodyRecord* owner = nullptr;    // set while attached to a body
    ScaledShape geom;
    Vector3 scale{1, 1, 1};
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;       // static collider or trigger following a body
    btTransform local = btTransform::getIdentity();  // pose relative to the owner body
    bool trigger = false;
    bool attached = false;  // present in Bullet
    bool queued = false;
    bool moved = false;  // on the world's list of moved colliders
    size_t staticIndex = SIZE_MAX;

    void TransformMoved() override;
};

struct BodyRecord final : TransformWatch {
    WorldImpl* world = nullptr;
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> triggers;
    btVector3 stepVelocity{0, 0, 0};  // for Collision.relativeVelocity
    // Where the body was at the end of the last step (or its last teleport): a step's move,
    // from there to where it ends, is swept for triggers it would otherwise jump over.
    btTransform sweepFrom = btTransform::getIdentity();
    bool moved = false;      // on the world's list of moved bodies
    bool kinematic = false;  // as built
    bool inWorld = false;
    bool wasActive = false;    // awake before the step
    bool boundsStale = false;  // moved outside a step: a sleeping body needs its bounds then
    bool queued = false;
    // Radius around the body's origin that holds all its colliders: rays test bodies directly
    // (their broadphase bounds are only as fresh as the last step), this rejects most at once.
    btScalar reach = 0;

    void TransformMoved() override;
};

// Which body (if any) a Bullet object belongs to, and what it is.
struct Side {
    ColliderRecord* collider = nullptr;  // null for a body object
    BodyRecord* body = nullptr;
    bool trigger = false;
};
Side SideOf(const btCollisionObject* co);
// Whether two objects can produce callbacks or contact response now.
bool PairRelevant(const Side& a, const Side& b);

// Benchmarks replay a run on bare Bullet: while one is set, it is told of every step of every
// world (just before Bullet steps) and of every ray cast into a world that holds something.
class Tracer {
public:
    virtual ~Tracer() = default;
    virtual void BeforeStep(WorldImpl& world) = 0;
    // `dir` is of unit length; `all` for RaycastAll.
    virtual void Ray(WorldImpl& world, const btVector3& origin, const btVector3& dir, btScalar maxT,
                     uint32_t mask, bool hitTriggers, bool all) = 0;
};
void SetTracer(Tracer* tracer);
Tracer* CurrentTracer();

class WorldImpl {
public:
    WorldImpl(PhysicsWorld& owner, Scene& scene);
    ~WorldImpl();

    // ---- components ------------------------------------------------------------------------
    static PhysicsWorld* WorldFor(Component& c);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c, bool sendExits);
    void ColliderChanged(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);

    static ColliderRecord* RecordOf(const Collider* c) { return c->record_; }
    static BodyRecord* RecordOf(const Rigidbody* rb) { return rb->record_; }
    static PhysicsWorld* WorldOf(const Rigidbody* rb) { return rb->world_; }
    static PhysicsWorld* WorldOf(const Collider* c) { return c->world_; }

    // ---- bodies ----------------------------------------------------------------------------
    void RebuildBody(BodyRecord* b);
    void ApplyMass(BodyRecord* b);
    void ApplyFactors(BodyRecord* b);
    void ApplyDamping(BodyRecord* b);
    void ApplyGravity(BodyRecord* b);
    // Teleports the body to its transform when a script moved that transform.
    void SyncBodyFromTransform(BodyRecord* b);
    // From the records' transform watches.
    void NoteMoved(ColliderRecord* r);
    void NoteMoved(BodyRecord* b);
    // Sets the body's pose; `swept` keeps the last step's pose for kinematic velocity.
    void PlaceBody(BodyRecord* b, const btTransform& pose, bool swept);
    // Writes the body's pose (or only its position or rotation, the part that changed) to its
    // transform. That move is the body's own, not a script's: neither the body nor its
    // colliders count as moved by it.
    void WriteBodyTransform(BodyRecord* b, bool position = true, bool rotation = true);
    void UpdateFollowers(BodyRecord* b);
    // A body moved outside the step; the step refreshes its bounds even if it sleeps.
    void MarkBoundsStale(BodyRecord* b);
    void UpdateReach(BodyRecord* b);

    // Removes everything from Bullet and lets go of every component.
    void TearDownAll();

    // ---- sync, step ------------------------------------------------------------------------
    // Creates the Bullet world on first use.
    void EnsureBullet();
    // Bullet's bounds pass of a step, over the awake bodies and their triggers only, in Bullet's
    // order: the one time a step computes their bounds.
    void UpdateMovingBounds();
    void SaveKinematicStates(btScalar dt);
    // The Bullet objects of the bodies and their triggers, in the world's order.
    void CollectBodyObjects(std::vector<btCollisionObject*>& out) const;
    // Rebuilds the broadphase's tree of resting objects once a batch of static colliders has
    // settled into it (see PhysicsWorld.cpp).
    void OptimizeFixedTree();
    void NoteFixedInsert();
    void SyncStructure() {
        if (structureDirty) ApplyStructure();
    }
    void SyncTransforms();
    void Step(float dt);

    // ---- queries ---------------------------------------------------------------------------
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
                 QueryTriggerInteraction triggers, RaycastHit* nearest,
                 std::vector<RaycastHit>* all);

    // ---- contacts (PhysicsContacts.cpp) --------------------------------------------------------
    struct PairKey {
        uint64_t a = 0, b = 0;  // collider instance ids, a < b
        bool trigger = false;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Pair {
        PairKey key;
        Ref<Collider> a, b;
        uint64_t serialA = 0, serialB = 0;
        uint32_t contactBegin = 0, contactCount = 0;
        bool announced = false;  // its enter was sent
    };
    struct RawContact {
        PairKey key;
        ColliderRecord* a = nullptr;
        ColliderRecord* b = nullptr;
        btVector3 point, normal;  // normal points from b towards a
        btScalar separation = 0, impulse = 0;
        uint32_t order = 0;  // position in Bullet's manifolds
    };
    enum class Phase { Enter, Stay, Exit };
    void GatherContacts();
    // Triggers that a body moving faster than its own size crossed inside one step, touching
    // them neither before nor after: each gets an enter and an exit in this step
    // (PhysicsSweeps.cpp).
    void SweepTriggers();
    void DeliverEvents();
    // Pairs of a collider leaving the world: removed now, exits returned for delivery.
    struct Leaving {
        Phase phase;
        Pair pair;
        Collider* a;
        Collider* b;
        Rigidbody* bodyA;
        Rigidbody* bodyB;
    };
    void TakePairsOf(Collider* c, Rigidbody* body, std::vector<Leaving>& out);
    void Deliver(Phase phase, const Pair& pair, Collider* a, Rigidbody* bodyA, Collider* b,
                 Rigidbody* bodyB, const RawContact* contacts, size_t contactCount);

    // ---- state -----------------------------------------------------------------------------
    PhysicsWorld& owner;
    Scene& scene;
    bool unloading = false;

    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    Vector3 gravity;

    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<ColliderRecord*> statics;
    std::vector<ColliderRecord*> dirtyColliders;
    std::vector<BodyRecord*> dirtyBodies;
    std::vector<ColliderRecord*> movedColliders;  // transforms moved since the last sync
    std::vector<BodyRecord*> movedBodies;
    BodyRecord* writing = nullptr;  // whose pose WriteBodyTransform is writing
    std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // freed once bodies are rebuilt
    bool structureDirty = false;
    int attachedTriggers = 0;  // triggers present in Bullet, so the sweep knows when to look
    std::vector<btCollisionObject*> moving;  // scratch of UpdateMovingBounds
    uint64_t bulletSteps = 0;          // Bullet steps taken
    uint64_t fixedTreeDueAt = 0;  // the step after which the static objects added last have settled
    int fixedInserts = 0;         // static objects added or moved since the tree was last rebuilt
    int fixedLeavesAtBuild = 0;

    std::vector<Pair> pairs;  // touching after the last step, sorted by key
    std::vector<Pair> current;
    std::vector<RawContact> raw;
    struct Event {
        Phase phase;
        Pair pair;
        bool swept = false;  // a crossing found by SweepTriggers, never in `pairs`
    };
    std::vector<Event> events;
    std::vector<std::unique_ptr<Collision>> collisionPool;  // see Deliver
    size_t collisionDepth = 0;

private:
    void ApplyStructure();
    void QueueCollider(ColliderRecord* r);
    void QueueBody(BodyRecord* b);
    void Attach(ColliderRecord* r);
    void Detach(ColliderRecord* r);
    BodyRecord* FindOwner(const Collider* c) const;
    btTransform BodyPose(const BodyRecord* b) const;
    void AddStaticObject(ColliderRecord* r, const btTransform& pose);
    void WakeBodiesAround(const btCollisionObject* obj);
};

}  // namespace engine::physics_detail
