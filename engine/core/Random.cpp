/*
 * Expands one seed into four words of shared state, from which NextUInt makes each number. Ints,
 * floats and points draw from that one sequence, so an extra draw of any kind shifts what later
 * callers get.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/StaticReset.h"

namespace engine {
namespace {
uint32_t g_s[4];

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t SplitMix(uint32_t& z) {
    z += 0x9E3779B9u;
    uint32_t x = z;
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    return x ^ (x >> 16);
}

// The generator cannot leave an all-zero state, so it is seeded during static initialization.
struct Seeder {
    Seeder() { Random::InitState(1); }
} g_seeder;

StaticReset::Entry g_reset{"Random", [] { Random::InitState(1); }};
}  // namespace

void Random::InitState(uint32_t seed) {
    uint32_t z = seed;
    for (auto& s : g_s) s = SplitMix(z);
}

uint32_t Random::NextUInt() {
    uint32_t result = Rotl(g_s[1] * 5u, 7) * 9u;
    uint32_t t = g_s[1] << 9;
    g_s[2] ^= g_s[0];
    g_s[3] ^= g_s[1];
    g_s[1] ^= g_s[2];
    g_s[0] ^= g_s[3];
    g_s[2] ^= t;
    g_s[3] = Rotl(g_s[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Computed in 64 bits, as two ints can lie further apart than an int holds. For Range(0, 10) a
    // draw of 2^31 gives (2^31 * 10) >> 32 = 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the result unbiased enough and never reaches the maximum.
    uint64_t r = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

// The divisor is 2^32 - 1, so the largest draw gives exactly 1.
float Random::value() { return static_cast<float>(NextUInt() / 4294967295.0); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        // Points outside the sphere are drawn again, so the number of draws varies; the braces fix
        // the order x, y, z.
        Vector3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (v.sqrMagnitude() <= 1.f) return v;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (v.sqrMagnitude() <= 1.f) return v;
    }
}

}  // namespace engine
