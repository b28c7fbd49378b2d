/*
 * Splits the 3 by 3 alignment value into fractions of the rect: MiddleRight (5) gives column 2 and
 * row 1, so 1.0 across and 0.5 up.
 */
#include "engine/ui/Text.h"

#include "engine/core/Math.h"

namespace engine {

float Text::horizontalAlignment() const {
    const int column = Mathf::Clamp(static_cast<int>(alignment), 0, 8) % 3;
    return column * 0.5f;
}

float Text::verticalAlignment() const {
    const int row =
        Mathf::Clamp(static_cast<int>(alignment), 0, 8) / 3;  // 0 upper, 1 middle, 2 lower
    return 1.f - row * 0.5f;
}

}  // namespace engine
