/*
 * Keeps a body's settings and velocity in two places: plain fields, and the Bullet body reached
 * through `record_` while the component is registered with a world. Setters store the field first
 * and then, if there is a record, push the change through the world's `WorldImpl`; without one the
 * fields alone carry the state. Pose changes funnel through `Place`, which first takes in pending
 * script moves, then sets the body and writes the transform. Changes that should affect motion
 * also wake the body, because Bullet does not integrate a sleeping one.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using physics_detail::BodyRecord;
using physics_detail::FromBt;
using physics_detail::ToBt;
using physics_detail::WorldImpl;

namespace {

// Gives a per-axis multiplier, 0 for frozen and 1 for free. With only Y frozen it is (1, 0, 1), so
// a velocity of (3, 5, 2) becomes (3, 0, 2).
btVector3 FreeLinear(RigidbodyConstraints c) {
    return {HasAll(c, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
            HasAll(c, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
            HasAll(c, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f};
}

btVector3 FreeAngular(RigidbodyConstraints c) {
    return {HasAll(c, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
            HasAll(c, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
            HasAll(c, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f};
}

}  // namespace

Rigidbody::~Rigidbody() {
    // The body's record holds a raw pointer to this component, so a component destroyed while
    // registered must leave the world first.
    if (world_) world_->impl().RemoveBody(this);
}

void Rigidbody::OnEnable() {
    // With no world to join, `record_` stays null and the setters only store their values.
    if (PhysicsWorld* w = WorldImpl::WorldFor(*this)) w->impl().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->impl().RemoveBody(this);
}

// ---- properties --------------------------------------------------------------------------

void Rigidbody::SetMass(float kg) {
    // The floor keeps the mass above zero, since `AddForce` divides by it: `SetMass(0)` stores
    // 1e-7.
    mass_ = std::max(kg, 1e-7f);
    // For a kinematic body the new mass is only stored.
    if (!record_ || record_->kinematic) return;
    world_->impl().ApplyMass(record_);
    record_->body->activate(true);
}

void Rigidbody::SetDrag(float d) {
    drag_ = std::max(d, 0.f);
    if (record_) world_->impl().ApplyDamping(record_);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(d, 0.f);
    if (record_) world_->impl().ApplyDamping(record_);
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (!record_) return;
    world_->impl().ApplyGravity(record_);
    record_->body->activate(true);
}

void Rigidbody::SetIsKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    velocity_ = {};
    angularVelocity_ = {};
    if (!record_) return;
    WorldImpl& w = world_->impl();
    // Order matters: queued collider and body changes are applied first, then a pending script
    // move is taken into the body, so the rest and the rebuild start from the current pose.
    w.SyncStructure();
    w.SyncBodyFromTransform(record_);
    record_->body->setLinearVelocity(btVector3(0, 0, 0));
    record_->body->setAngularVelocity(btVector3(0, 0, 0));
    // A kinematic move starts from here, not from a pose of some earlier step.
    record_->body->setInterpolationWorldTransform(record_->body->getWorldTransform());
    w.RebuildBody(record_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c & RigidbodyConstraints::FreezeAll;
    // Velocity already stored along a newly frozen axis is dropped here.
    velocity_ = FromBt(ToBt(velocity_) * FreeLinear(constraints_));
    angularVelocity_ = FromBt(ToBt(angularVelocity_) * FreeAngular(constraints_));
    if (!record_) return;
    world_->impl().ApplyFactors(record_);
    record_->body->activate(true);
}

// ---- velocity ----------------------------------------------------------------------------

Vector3 Rigidbody::velocity() const {
    // While registered, Bullet's value is the live one; `velocity_` counts only without a record.
    return record_ ? FromBt(record_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (isKinematic_) return;
    // Bullet's velocity setter does not apply the body's linear factor, so frozen axes are masked
    // by hand.
    const btVector3 masked = ToBt(v) * FreeLinear(constraints_);
    if (!record_) {
        velocity_ = FromBt(masked);
        return;
    }
    record_->body->setLinearVelocity(masked);
    // Setting a zero velocity leaves a sleeping body asleep.
    if (!masked.fuzzyZero()) record_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return record_ ? FromBt(record_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (isKinematic_) return;
    const btVector3 masked = ToBt(w) * FreeAngular(constraints_);
    if (!record_) {
        angularVelocity_ = FromBt(masked);
        return;
    }
    record_->body->setAngularVelocity(masked);
    if (!masked.fuzzyZero()) record_->body->activate(true);
}

// ---- pose --------------------------------------------------------------------------------

Vector3 Rigidbody::position() const {
    if (!record_) return transform()->position();
    // Though const, this can teleport the Bullet body when a script has moved the transform.
    world_->impl().SyncBodyFromTransform(record_);
    return FromBt(record_->body->getWorldTransform().getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!record_) return transform()->rotation();
    world_->impl().SyncBodyFromTransform(record_);
    return FromBt(record_->body->getWorldTransform().getRotation());
}

// Sets the body's pose (position, rotation or both) and its transform at once; `move` marks a
// MovePosition/MoveRotation, which the world treats as a move rather than a teleport.
void Rigidbody::Place(const Vector3* p, const Quaternion* q, bool move) {
    if (!record_) {
        if (p) transform()->SetPosition(*p);
        if (q) transform()->SetRotation(*q);
        return;
    }
    WorldImpl& w = world_->impl();
    // Takes in a pending script move before one part of the pose is replaced. If a script moved
    // the transform to (5, 0, 0) and then calls `SetRotation`, the body turns at (5, 0, 0) rather
    // than at its old position.
    w.SyncBodyFromTransform(record_);
    btTransform pose = record_->body->getWorldTransform();
    if (p) pose.setOrigin(ToBt(*p));
    if (q) pose.setRotation(ToBt(q->normalized()));
    w.PlaceBody(record_, pose, move);
    // Writes back only the part that was given, leaving the other part of the transform untouched.
    w.WriteBodyTransform(record_, p != nullptr, q != nullptr);
}

void Rigidbody::SetPosition(const Vector3& p) {
    Place(&p, nullptr, false);
}
void Rigidbody::SetRotation(const Quaternion& q) {
    Place(nullptr, &q, false);
}
void Rigidbody::MovePosition(const Vector3& p) {
    Place(&p, nullptr, true);
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    Place(nullptr, &q, true);
}

// ---- forces ------------------------------------------------------------------------------

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_) return;
    const btVector3 f = ToBt(force);
    // An impulse is divided by mass here: 10 on a 2 kg body adds 5 m/s. Force and Acceleration
    // need a step to act over, so they are dropped.
    if (!record_) {
        // Out of the world only the immediate modes mean something.
        if (mode == ForceMode::Impulse) velocity_ += FromBt(f * FreeLinear(constraints_)) / mass_;
        if (mode == ForceMode::VelocityChange) velocity_ += FromBt(f * FreeLinear(constraints_));
        return;
    }
    btRigidBody* body = record_->body.get();
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass when it integrates, so this cancels out: 3 m/s² on 2 kg is
            // applied as a force of 6 and gives 3 again.
            body->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses the factor that Bullet's force and impulse
            // calls apply, so it is multiplied in here.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    // Without a record there is no inertia to work with, so torque is dropped in every mode.
    if (isKinematic_ || !record_) return;
    world_->impl().SyncStructure();  // the inertia comes from the colliders
    btRigidBody* body = record_->body.get();
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // Torque that gives this angular acceleration: I_world * a.
            const btMatrix3x3& r = body->getWorldTransform().getBasis();
            const btVector3 inv = body->getInvInertiaDiagLocal();
            btVector3 local = t * r;  // r^T t
            // Dividing by the inverse inertia multiplies by the inertia: 3 rad/s² with an inverse
            // of 0.5 needs a torque of 6. An inverse of 0 means the axis cannot be turned, so its
            // torque is 0, which also avoids dividing by zero.
            for (int i = 0; i < 3; ++i) local[i] = inv[i] != 0 ? local[i] / inv[i] : 0;
            body->applyTorque(r * local);
            break;
        }
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    body->activate(true);
}

// ---- sleep -------------------------------------------------------------------------------

void Rigidbody::Sleep() {
    if (!record_ || record_->kinematic) return;
    btRigidBody* body = record_->body.get();
    // Velocities are cleared first so that the body is at rest when something wakes it later.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (record_) record_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // False without a record; a body that Bullet has merely marked as ready to sleep still counts
    // as awake.
    return record_ && record_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
