#pragma once
// Physics layers of the vehicle race. Racers' rays test the ground (platforms, slopes, walls,
// pushers, balls) and the glide sensors; trigger zones sit on their own layer so that no ray
// ever stops at one.
#include <cstdint>

#include "engine/physics/Physics.h"

namespace race_layers {
inline constexpr int kGround = 8;
inline constexpr int kRacer = 9;
inline constexpr int kZone = 10;
inline constexpr int kGlideSensor = 11;
inline constexpr uint32_t kTravelMask =
    engine::Physics::LayerBit(kGround) | engine::Physics::LayerBit(kGlideSensor);
inline constexpr uint32_t kGroundMask = engine::Physics::LayerBit(kGround);
}  // namespace race_layers
