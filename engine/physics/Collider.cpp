/*
 * Links a component to the physics world: enabling adds it, disabling or destruction removes it,
 * and shape edits are forwarded only while world_ is set. Queries also work outside a world by
 * reading the transform tree directly.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine {

using physics_detail::WorldImpl;

Collider::~Collider() {
    if (world_) world_->impl().RemoveCollider(this, false);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = WorldImpl::WorldFor(*this)) w->impl().AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->impl().RemoveCollider(this, true);
}

void Collider::SetIsTrigger(bool on) {
    // Setting the same value again does not notify the world.
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_) world_->impl().ColliderChanged(this);
}

ColliderShape Collider::shape() const {
    ColliderShape s = DescribeShape();
    s.center = center_;
    return s;
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_ && record_) {
        // Brings pending structure changes up to date before the owner is read; record_ is tested
        // again because the sync may change it.
        world_->impl().SyncStructure();
        return record_ && record_->owner ? record_->owner->rb : nullptr;
    }
    // Not in a world (disabled, or no physics): the body it would join.
    if (!gameObject()) return nullptr;
    // Starts at the collider's own object and climbs, passing over disabled bodies.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    if (!gameObject()) return {};
    // Scales the local shape first, then places it with the collider's pose.
    return physics_detail::WorldBounds(
        physics_detail::ScaleShape(shape(), transform()->lossyScale()),
        physics_detail::ColliderPose(*this));
}

int Collider::layer() const {
    return gameObject() ? gameObject()->layer : 0;
}

}  // namespace engine
