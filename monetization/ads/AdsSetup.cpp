/*
 * Starts the ad simulation and assembles the ads object. The facade, both adapters, the tracker
 * and the test trigger sit on one game object, and the facade's links are filled in while the
 * awake batch is open, so its Awake can already rely on them.
 */
#include "monetization/ads/AdsSetup.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "monetization/ads/AdNetworkAdmob.h"
#include "monetization/ads/AdNetworkAppLovin.h"
#include "monetization/ads/AdTestingTrigger.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/events/EventsTracker.h"
#include "sdk/sim/Phone.h"

namespace Monetization::AdsManagement {

void InstallAdSimulation(engine::Engine& engine) {
    sdk::sim::InstallPhone(engine);
}

AdsManager* CreateAdsObject(AdsSetting* settings) {
    // References are wired before Awake, as a scene file would have them.
    engine::AwakeBatch batch;
    auto* go = engine::GameObject::Create("AdsManager");
    auto* ads = go->AddComponent<AdsManager>();
    ads->admob = go->AddComponent<AdNetworkAdmob>();
    ads->applovin = go->AddComponent<AdNetworkAppLovin>();
    ads->eventsTracker = go->AddComponent<EventsTracking::EventsTracker>();
    // Stored as given, null included, which is what the default argument yields when the settings
    // file failed to load.
    ads->adsSettings = settings;
    go->AddComponent<AdTestingTrigger>();
    return ads;
}

}  // namespace Monetization::AdsManagement
