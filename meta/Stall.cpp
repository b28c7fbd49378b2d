/*
 * Gives pads their save key and tells the walker's colliders from others.
 */
#include "meta/Stall.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "meta/Meta_PlayerController.h"

std::string Stall::Key() const {
    return Parent ? Parent->name : gameObject()->name;
}

Meta_PlayerController* Stall::WalkerOf(engine::Collider* other) {
    if (!other) return nullptr;
    // Searches upward from the collider first, then on the object of the body it is attached to.
    if (auto* w = other->GetComponentInParent<Meta_PlayerController>()) return w;
    if (engine::Rigidbody* body = other->attachedRigidbody())
        return body->GetComponent<Meta_PlayerController>();
    return nullptr;
}
