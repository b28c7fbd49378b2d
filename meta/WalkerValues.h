#pragma once
// The walker's tuning: the normal values (set at start and whenever a boost ends) and how a
// hover-board boost changes them. Authored in data/meta/town.json.
struct WalkerValues {
    float moveSpeed = -5.f;         // units per second; negative: stick right/up walk toward -x/-z
    float rotateSpeed = 100.f;      // radians per second
    float CoinsGivingSpeed = 3.5f;  // cash per physics step into a stall
    float WalkAnim = 0.17f;         // "Forward" while walking
    float capsuleHeight = 2.719255f;  // world units
};

struct WalkerBoost {
    float moveSpeedFactor = 2.f;
    float rotateSpeedFactor = 2.5f;
    float coinsGivingSpeedFactor = 3.f;
    float WalkAnim = 1.f;
    float capsuleHeight = 3.45f;
};
