/*
 * Remembers the engine time of the latest scene load and returns the seconds since. The
 * subtraction is done in double and only the difference is narrowed, which keeps it precise in
 * long sessions.
 */
#include "monetization/events/SceneClock.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"

namespace Monetization::EventsTracking {
namespace {

bool g_watching = false;
double g_loadedAt = 0.0;

engine::StaticReset::Entry g_reset{"SceneClock", [] {
                                       g_watching = false;
                                       g_loadedAt = 0.0;
                                   }};

}  // namespace

void SceneClock::Watch() {
    // Without an engine the flag stays down, so a later call can still register; once up, it
    // prevents a second listener.
    if (g_watching || !engine::Engine::Current()) return;
    g_watching = true;
    g_loadedAt = engine::Time::timeAsDouble();
    engine::SceneManager::AddSceneLoadedListener(
        [](engine::Scene&) { g_loadedAt = engine::Time::timeAsDouble(); });
}

float SceneClock::TimeSinceLevelLoad() {
    return static_cast<float>(engine::Time::timeAsDouble() - g_loadedAt);
}

}  // namespace Monetization::EventsTracking
