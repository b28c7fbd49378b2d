#pragma once
// Per-form constants of the vehicle table (`VehicleData::stats`). Lengths in world units,
// offsets in the racer's (or the form's) local frame, angles in degrees.
#include <cstdint>

#include "engine/core/Math.h"

struct Vehicle {
    float colliderRadius = 0.f;
    float height = 0.f;
    float raycastForward = 0.f;  // length of the forward ray
    float raycastbottom = 0.f;   // length of the downward ray
    float AnimationTreeNumber = 0.f;
    float upgradeFactor = 0.f;              // added to the player's forward speed (speed upgrades)
    float CamYRotation = 0.f;               // yaw the player's camera turns to for this form
    int32_t speedLevel = 0;                 // speed-upgrade level
    int32_t amount = 0;                     // price of the next upgrade
    bool yAxis = false;                     // authored, not read
    bool zAxis = false;                     // the capsule lies along Z (else along Y)
    bool XRotation = false;                 // authored, not read
    bool enableStickman = false;            // the stickman rider shows on this form
    engine::Vector3 raycastOfset{};         // downward ray origin, from the form's position
    engine::Vector3 colliderCenter{};       // capsule centre
    engine::Vector3 forwardRaycastOfset{};  // forward ray origin, from the racer's position
    engine::Vector3 cameraOffset{};         // camera offset the player's camera drifts to
};
