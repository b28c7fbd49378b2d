#pragma once
// Fixture for tests that start the game, or part of it, as the program does: app::Services
// with the test's wiring, headless, from fresh process statics, stepped with the fixed frame
// step of headless runs. Engine-level tests use TestEngine instead.
#include <memory>

#include "app/Services.h"
#include "engine/core/Engine.h"
#include "engine/platform/LaunchOptions.h"

namespace testsupport {

class TestGame {
public:
    explicit TestGame(app::Wiring wiring, engine::LaunchOptions options = Headless());
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    // A headless run with seed 1 on this tree's data/.
    static engine::LaunchOptions Headless();

    app::Services& services() { return *services_; }
    engine::Engine& engine() { return services_->engine(); }
    void Frames(int n = 1) { engine().RunFrames(n, kFrame); }
    void Seconds(double s) { engine().RunSeconds(s, kFrame); }
    static constexpr double kFrame = 1.0 / 60.0;

private:
    std::unique_ptr<app::Services> services_;
};

}  // namespace testsupport
