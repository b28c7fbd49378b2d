#pragma once
// Seeded random numbers (xoshiro128**), the same sequence on every machine for a seed.
// Integer ranges exclude the maximum; float ranges include it.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static uint32_t NextUInt();
};

}  // namespace engine
