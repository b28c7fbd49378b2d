#pragma once
// Steps the simulated ad SDKs with the engine: due loads and events (SimScheduler), the
// full-screen ad's countdown and close policy, and the opening of a requested full-screen ad
// at the end of the frame (AdScreen). Also runs while the application is paused, as the SDKs
// and the ad on screen go on then.
#include "engine/core/Engine.h"

namespace sdk::sim {

class AdSimSystem : public engine::EngineSystem {
public:
    void PreFrame() override;
    void PausedFrame() override;
    void EndOfFrame() override;

    // Adds the system to the engine once. The program calls it at start; the SDK stand-ins call
    // EnsureInstalled on use, which adds it from the main-thread queue (never while the engine
    // iterates its systems).
    static void Install(engine::Engine& engine);
    static void EnsureInstalled();

private:
    double Delta();
    double last_ = -1;
};

}  // namespace sdk::sim
