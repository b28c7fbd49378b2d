#pragma once
// Held keys for game code, from the EventSystem's feed (the window layer turns physical key
// positions into these, so WASD stays under the same fingers on any layout). Everything reads
// false / 0 when no EventSystem is installed.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// Q and E (down and up) and F2 (its toggle) serve the developer camera.
enum class Key : uint8_t { Left, Right, Up, Down, A, D, W, S, Q, E, F2 };

class KeyboardInput {
public:
    static bool GetKey(Key key);
    // Arrows and WASD as two axes: right/D +x, left/A -x, up/W +y, down/S -y; each axis is -1,
    // 0 or 1 (both directions held cancel). Reads 0 while an input field takes the typing.
    static Vector2 MovementAxes();
};

}  // namespace engine
