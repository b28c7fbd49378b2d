#pragma once
// Frame clock of the engine. Scaled time stops when timeScale is 0; unscaled time runs with
// the frames; realtimeSinceStartup also runs while the application is paused. During
// FixedUpdate, deltaTime is fixedDeltaTime and time is the fixed-step clock.
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedTime();
    static double timeAsDouble();
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are clamped to 0
    static int64_t frameCount();
    static bool inFixedTimeStep();
    // Upper bound of one frame's scaled step, so a long stall does not run hundreds of steps.
    static float maximumDeltaTime();

    static constexpr float kFixedDeltaTime = 0.02f;

private:
    friend class Engine;
    struct State {
        double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1.f;
        float maximumDeltaTime = 1.f / 3.f;
        int64_t frameCount = 0;
        bool inFixed = false;
    };
    static State& S();
};

}  // namespace engine
