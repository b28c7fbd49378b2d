#pragma once
// Enumerations of the physics API. Their numeric values are the ones the game's data stores
// (constraints 114 = freeze position X and rotation X, Y, Z, for example).
#include <cstdint>

namespace engine {

// How AddForce/AddTorque interpret their vector. Force and Acceleration act during the next
// physics step (over its 0.02 s); Impulse and VelocityChange change the velocity at once.
enum class ForceMode : int {
    Force = 0,           // newtons: dv = F / mass * step
    Impulse = 1,         // newton-seconds: dv = J / mass
    VelocityChange = 2,  // dv = v, whatever the mass
    Acceleration = 5,    // dv = a * step, whatever the mass
};

// Degrees of freedom a body keeps still, as a bit set. Axes are world axes.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & 126);
}
inline RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) {
    return a = a | b;
}
inline RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) {
    return a = a & b;
}
// True when every bit of `bits` is set in `c`.
constexpr bool HasAll(RigidbodyConstraints c, RigidbodyConstraints bits) {
    return (static_cast<int>(c) & static_cast<int>(bits)) == static_cast<int>(bits);
}

// Whether a query reports trigger colliders. UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction : int { UseGlobal = 0, Ignore = 1, Collide = 2 };

}  // namespace engine
