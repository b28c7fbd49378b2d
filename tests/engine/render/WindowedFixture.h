#pragma once
// A real window under Xvfb (software OpenGL): a fresh engine with the window's renderer and
// event system, stepped like the program's loop, and helpers to read back what was drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/SdlGameWindow.h"

namespace rendertest {

struct Pixels {
    std::vector<uint8_t> rgba;  // bottom row first
    int width = 0, height = 0;
    // Screen coordinates: origin bottom left.
    engine::Color At(int x, int y) const;
    engine::Color At(engine::Vector2 p) const {
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Pixels within `tolerance` (per channel, 0..1) of `c` in the screen rectangle.
    int Count(const engine::Color& c, float tolerance, int x0, int y0, int x1, int y1) const;
    // Bounding box of the pixels close to `c`; false when there are none.
    bool Find(const engine::Color& c, float tolerance, int& x0, int& y0, int& x1, int& y1) const;
};

class WindowedTest : public testing::Test {
protected:
    void SetUp() override;
    // The window the test opens.
    virtual engine::GameWindowOptions Options() const;
    void TearDown() override;
    // Program-loop frames: events, engine frame (drawing), present.
    void Frames(int n);
    Pixels Read();
    // Writes the current frame to $MORPHWAY_RENDER_ARTIFACTS/<name>.png when that is set.
    void Keep(const std::string& name);
    // Queues a left click at a screen point (bottom-left origin) through SDL's event queue.
    void Click(engine::Vector2 screen);

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::SdlGameWindow> window_;
};

bool Near(const engine::Color& a, const engine::Color& b, float tolerance);

}  // namespace rendertest
