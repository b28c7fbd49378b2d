/*
 * Gives each test a new engine and a real window, steps them together, and turns the drawn frame
 * into pixels that can be sampled, counted or searched. SetUp has to succeed first, since the
 * other helpers use the window without checking it. Frames moves input, simulation and display
 * forward; Read then copies the result into a Pixels, whose searches share Near as their colour
 * match. Click only queues input, so its effect needs a later frame.
 */
#include "tests/engine/render/WindowedFixture.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/StaticReset.h"

namespace rendertest {

// The limit is inclusive and applies to each channel separately; alpha is ignored.
bool Near(const engine::Color& a, const engine::Color& b, float t) {
    return std::fabs(a.r - b.r) <= t && std::fabs(a.g - b.g) <= t && std::fabs(a.b - b.b) <= t;
}

engine::Color Pixels::At(int x, int y) const {
    // A point outside the image gives clear instead of reading past the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height) return engine::Color::clear();
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1.f};
}

int Pixels::Count(const engine::Color& c, float tolerance, int x0, int y0, int x1, int y1) const {
    int n = 0;
    // The rectangle is clipped to the image and its far edges are exclusive, so an empty or fully
    // outside one counts 0.
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
            if (Near(At(x, y), c, tolerance)) ++n;
    return n;
}

bool Pixels::Find(const engine::Color& c, float tolerance, int& x0, int& y0, int& x1,
                  int& y1) const {
    // Starting values that any match replaces. Without a match x1 stays -1, which is what the
    // result tests.
    x0 = y0 = 1 << 30;
    x1 = y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (Near(At(x, y), c, tolerance)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

void WindowedTest::SetUp() {
    // Static state left by an earlier test is cleared before the new engine exists.
    engine::StaticReset::ResetAll();
    engine::EngineConfig config;
    config.headless = false;
    engine_ = std::make_unique<engine::Engine>(config);
    std::string error;
    window_ = engine::SdlGameWindow::Open(*engine_, Options(), error, false);
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(window_) << error;
}

engine::GameWindowOptions WindowedTest::Options() const {
    engine::GameWindowOptions options;
    options.title = "render test";
    // The checks read exact pixel positions; a virtual display never needs the fit.
    options.fitToDisplay = false;
    return options;
}

void WindowedTest::TearDown() {
    // Shutdown comes while the window still exists, since callbacks run during it; statics are
    // reset once both objects are gone.
    if (engine_) engine_->Shutdown();
    engine_.reset();
    window_.reset();
    engine::StaticReset::ResetAll();
}

void WindowedTest::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        window_->PumpEvents();
        // A fixed step keeps engine time independent of how fast the machine draws.
        engine_->Frame(1.0 / 60.0);
        window_->Present();
    }
}

Pixels WindowedTest::Read() {
    Pixels p;
    EXPECT_TRUE(window_->ReadFrame(p.rgba, p.width, p.height));
    return p;
}

void WindowedTest::Keep(const std::string& name) {
    const char* dir = std::getenv("MORPHWAY_RENDER_ARTIFACTS");
    if (!dir || !*dir) return;
    std::string error;
    EXPECT_TRUE(window_->SaveScreenshot(std::string(dir) + "/" + name + ".png", error)) << error;
}

void WindowedTest::Click(engine::Vector2 screen) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->window(), &ww, &wh);
    // Mouse events use window units, which can differ from drawable pixels on high-density
    // displays.
    const float kx = static_cast<float>(ww) / window_->drawableWidth();
    const float ky = static_cast<float>(wh) / window_->drawableHeight();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window_->window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(screen.x * kx);
    // SDL counts y from the top: with 960 rows and a scale of 1, screen y 130 becomes 830.
    e.button.y = static_cast<int>((window_->drawableHeight() - screen.y) * ky);
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

}  // namespace rendertest
