#pragma once
// The simulated Google Mobile Ads SDK: start-up and the main-thread executor.
//
// Like the real SDK on a phone, every callback of this SDK (initialisation, loads, shows,
// clicks, paid events) is raised on the SDK's own thread, never on the game's main thread. A
// handler that touches game state hands its work to the main thread with
// MobileAdsEventExecutor::ExecuteInUpdate. Behaviour comes from the "admob" section of
// data/sdk_sim.json (sdk::sim::Settings().admob).
#include <functional>

#include "sdk/admob/AdMobTypes.h"

namespace sdk::admob {

class MobileAds {
public:
    static void SetRequestConfiguration(const RequestConfiguration& configuration);
    static RequestConfiguration GetRequestConfiguration();
    // Starts the SDK; onComplete runs on the SDK's thread once it has started (initSeconds).
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    static bool IsInitialized();
};

// The SDK's main-thread executor: runs an action later on the engine's main-thread queue.
class MobileAdsEventExecutor {
public:
    static void ExecuteInUpdate(std::function<void()> action);
};

}  // namespace sdk::admob
