#pragma once
// Layout checks shared by the interface tests of every scene.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/UiRect.h"

namespace test {

// Expects a control's screen rect inside a w x h screen (half a pixel of slack for rounding)
// and clear of every control placed before it, then places it.
inline void ExpectOnScreenAndApart(const engine::UiRect& r, float w, float h,
                                   std::vector<engine::UiRect>& placed) {
    EXPECT_GE(r.x, -0.5f);
    EXPECT_GE(r.y, -0.5f);
    EXPECT_LE(r.x + r.width, w + 0.5f);
    EXPECT_LE(r.y + r.height, h + 0.5f);
    for (const engine::UiRect& o : placed) {
        const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height ||
                           o.y >= r.y + r.height;
        EXPECT_TRUE(apart) << "overlaps another control";
    }
    placed.push_back(r);
}

}  // namespace test
