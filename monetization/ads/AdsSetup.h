#pragma once
// How the program and the loader scene bring the ads layer up.
//
//   At start (after sdk::Install has read data/sdk_sim.json and the --sim overrides):
//       Monetization::AdsManagement::InstallAdSimulation(engine);
//   In the loader scene's build, every visit (a later copy destroys itself):
//       Monetization::AdsManagement::CreateAdsObject();
#include "monetization/ads/AdsSettingsAsset.h"

namespace engine {
class Engine;
}

namespace Monetization::AdsManagement {

class AdsManager;

// Adds the simulated ad SDKs' system (loads, full-screen ads, their threads) to the engine.
void InstallAdSimulation(engine::Engine& engine);

// The loader's ads object: AdsManager with both network adapters and the events tracker beside
// it, wired to `settings` (the shared asset by default), plus the developer trigger of the test
// panel. Returns the new facade (on later visits a copy that destroys itself).
AdsManager* CreateAdsObject(AdsSetting* settings = AdsSettingsAsset::Get());

}  // namespace Monetization::AdsManagement
