#pragma once
// Scaled seconds since the current scene was loaded (the settings-changed event waits 2 s).
namespace Monetization::EventsTracking {

class SceneClock {
public:
    // Starts following scene loads of the current engine (once per engine); until the next
    // load, the clock counts from this call.
    static void Watch();
    static float TimeSinceLevelLoad();
};

}  // namespace Monetization::EventsTracking
