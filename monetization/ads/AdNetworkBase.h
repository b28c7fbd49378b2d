#pragma once
// Base of the two ad network adapters (AdNetworkAdmob, AdNetworkAppLovin). Until the network's
// SDK has reported that it started (isInitialized), an adapter reports nothing available and
// shows nothing.
#include "engine/core/Behaviour.h"

namespace Monetization::AdsManagement {

class AdNetworkBase : public engine::MonoBehaviour {
public:
    // Starts the network's SDK.
    virtual void Initialize() = 0;
    // True when an interstitial is loaded and can be shown; with doRequest and none ready, a
    // load starts too (the answer is still false).
    virtual bool HasInterstitial(bool doRequest) = 0;
    virtual bool HasRewarded(bool doRequest) = 0;

    bool isInitialized = false;
};

}  // namespace Monetization::AdsManagement
