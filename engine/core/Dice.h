#pragma once
// A small seeded generator (xorshift32) to lay out scenery with: an instance of its own, so
// placing a world draws nothing from the game's random numbers (engine::Random) and the same
// seed always gives the same world.
#include <cstdint>

namespace engine {

class Dice {
public:
    explicit Dice(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {}
    // [0, 1) in steps of 2^-24.
    float Unit() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_ & 0xFFFFFF) / static_cast<float>(0x1000000);
    }
    float Range(float a, float b) { return a + (b - a) * Unit(); }

private:
    uint32_t s_;
};

}  // namespace engine
