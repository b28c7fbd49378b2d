/*
 * Answers clock queries from one shared State, in which this code writes only the time scale. The
 * inFixed flag switches deltaTime, unscaledDeltaTime and time to the fixed step, so the same
 * caller code works in both kinds of update.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

Time::State& Time::S() {
    static State s;
    return s;
}

float Time::deltaTime() { return S().inFixed ? kFixedDeltaTime : S().deltaTime; }
float Time::unscaledDeltaTime() { return S().inFixed ? kFixedDeltaTime : S().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return kFixedDeltaTime; }
// Past 2^18 seconds neighbouring floats are 1/32 s apart, coarser than the 0.02 s step;
// timeAsDouble keeps the precision.
float Time::time() { return static_cast<float>(S().inFixed ? S().fixedTime : S().time); }
double Time::timeAsDouble() { return S().inFixed ? S().fixedTime : S().time; }
float Time::unscaledTime() { return static_cast<float>(S().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(S().fixedTime); }
double Time::realtimeSinceStartup() { return S().realtime; }
float Time::timeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) { S().timeScale = std::max(0.f, scale); }
int64_t Time::frameCount() { return S().frameCount; }
bool Time::inFixedTimeStep() { return S().inFixed; }
float Time::maximumDeltaTime() { return S().maximumDeltaTime; }

}  // namespace engine
