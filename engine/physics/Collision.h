#pragma once
// What OnCollisionEnter/Stay/Exit receive: the other side of the contact, seen from the
// receiving collider. Valid during the callback only; copy what must be kept.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;           // world position, halfway between the two surfaces
    Vector3 normal;          // unit, pointing from the other collider towards this one
    float separation = 0.f;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // its body, null when it is static
    GameObject* gameObject = nullptr;  // the other body's object, else the other collider's
    Transform* transform = nullptr;    // transform of that object
    // Touching points of this step; empty on exit.
    std::vector<ContactPoint> contacts;
    // Velocity of the other body minus this one's (static sides count as still), taken before
    // the step that reported the contact: the speed of impact on enter.
    Vector3 relativeVelocity;
    // Total impulse the solver applied at the contacts in this step (N s), towards this collider.
    Vector3 impulse;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace engine
