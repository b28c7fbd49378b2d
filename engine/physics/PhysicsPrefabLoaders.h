#pragma once
// Prefab loaders of the physics components, by type name: "Rigidbody", "BoxCollider",
// "SphereCollider", "CapsuleCollider". Also registers the enumerations "ForceMode" and
// "RigidbodyConstraints" (a flag table) for data that names them. Call once at start-up.
//
// Fields (all optional):
//   Rigidbody: mass (> 0), drag, angularDrag (>= 0), useGravity, isKinematic,
//              constraints (number, "FreezePositionX|FreezeRotation" or an array of names)
//   colliders: enabled, isTrigger, center [x, y, z]
//   BoxCollider: size [x, y, z] (>= 0);  SphereCollider: radius (>= 0)
//   CapsuleCollider: radius, height (>= 0), direction (0 X, 1 Y, 2 Z)
namespace engine {

void RegisterPhysicsPrefabLoaders();

}  // namespace engine
