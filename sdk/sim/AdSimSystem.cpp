/*
 * Drives the simulated ad screen and scheduler from the engine's frame hooks. Running and paused
 * frames both step the screen before the scheduler, and the flag passed to the scheduler tells
 * them apart.
 */
#include "sdk/sim/AdSimSystem.h"

#include <memory>

#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "sdk/sim/AdScreen.h"
#include "sdk/sim/Phone.h"
#include "sdk/sim/SimScheduler.h"

namespace sdk::sim {

// Call it once per frame, since each call restarts the measurement. A negative last_ means no
// earlier frame, giving 0 instead of the whole time since start-up.
double AdSimSystem::Delta() {
    const double now = engine::Time::realtimeSinceStartup();
    const double d = last_ < 0 ? 0.0 : now - last_;
    last_ = now;
    return d;
}

void AdSimSystem::PreFrame() {
    AdScreen::Step(Delta());
    SimScheduler::Step(false);
}

void AdSimSystem::PausedFrame() {
    AdScreen::Step(Delta());
    SimScheduler::Step(true);
}

void AdSimSystem::EndOfFrame() {
    AdScreen::EndOfFrame();
}

void AdSimSystem::Install(engine::Engine& engine) {
    if (engine.GetSystem<AdSimSystem>()) return;
    engine.AddSystem(std::make_unique<AdSimSystem>());
}

void InstallPhone(engine::Engine& engine) {
    AdSimSystem::Install(engine);
}

void AdSimSystem::EnsureInstalled() {
    engine::Engine* e = engine::Engine::Current();
    if (!e || e->GetSystem<AdSimSystem>()) return;
    // Calls before the install each post one; the first adds the system, the rest find it.
    engine::MainThread::Post([e] {
        // The engine may have been replaced before the posted call runs, so the pointer is used
        // only if it is still current.
        if (engine::Engine::Current() == e) Install(*e);
    });
}

}  // namespace sdk::sim
