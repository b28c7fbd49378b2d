#pragma once
// Physics layers of the dino race. Everything a racer's rays may hit sits on layer 6 with an
// ObstacleBehaviour; racers and trigger volumes sit on layers the rays leave out, so no ray
// stops at another racer or at the finish.
#include <cstdint>

#include "engine/physics/Physics.h"

namespace dino_layers {
inline constexpr int kObstacle = 6;
inline constexpr int kRacer = 9;
inline constexpr int kZone = 10;
inline constexpr uint32_t kDetectionMask = engine::Physics::LayerBit(kObstacle);
// The racers' lanes across the course (x).
inline constexpr float kLanes[4] = {-1.5f, -4.5f, 1.5f, 4.5f};
}  // namespace dino_layers
