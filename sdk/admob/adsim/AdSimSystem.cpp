/*
 * Steps the simulated ad screen and the scheduler from the engine's frame callbacks, paused or
 * not, and adds itself to an engine at most once, either directly or through a job posted to the
 * main thread.
 */
#include "sdk/admob/adsim/AdSimSystem.h"

#include <memory>

#include "engine/core/MainThread.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "sdk/admob/adsim/AdScreen.h"
#include "sdk/admob/adsim/SimScheduler.h"

namespace sdk::sim {
namespace {
engine::Engine* g_pending = nullptr;
engine::StaticReset::Entry g_reset{"AdSimSystem", [] { g_pending = nullptr; }};
}  // namespace

double AdSimSystem::Delta() {
    const double now = engine::Time::realtimeSinceStartup();
    // A negative last_ means no earlier reading, so the step is 0. Readings of 10.0 and then 10.5
    // give 0.5.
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

void AdSimSystem::EnsureInstalled() {
    engine::Engine* e = engine::Engine::Current();
    if (!e || e->GetSystem<AdSimSystem>() || g_pending == e) return;
    g_pending = e;
    engine::MainThread::Post([e] {
        // Another engine may have become current before this job runs, so e is compared before it
        // is used.
        if (engine::Engine::Current() == e) Install(*e);
        g_pending = nullptr;
    });
}

}  // namespace sdk::sim
