#pragma once
// Per-frame pointer state for game code, from the EventSystem's feed. The primary pointer is
// the left mouse button or the first touch (id 0); only button 0 exists. Everything reads
// false / 0 when no EventSystem is installed.
#include "engine/core/Math.h"

namespace engine {

class PointerInput {
public:
    // The primary pointer was down at some point of this frame (a tap between two frames counts
    // for the frame after it).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Touches held now.
    static int touchCount();
    // Last position of the primary pointer, screen pixels.
    static Vector2 mousePosition();
    // Mouse wheel turned in this frame, in notches (positive away from the user).
    static float scrollDelta();
};

}  // namespace engine
