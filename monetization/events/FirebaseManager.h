#pragma once
// Starts Firebase and publishes whether it is ready. All members are static; the ads start-up
// routine calls InitFirebase once the network is reachable. `hasInitialized` and "FBCount"
// are written only by the continuation, which runs on the main thread.
#include "engine/core/Behaviour.h"

namespace Monetization::AdsManagement {

class FirebaseManager : public engine::MonoBehaviour {
public:
    static inline bool hasInitialized = false;

    // Preference "FBCount" (default 1): Firebase starts on this install so far, plus 1.
    static int IntilaizerCount();

    // Starts the dependency check and returns at once.
    static void InitFirebase();
    static void Initialize();
    // Sends "Enabling_Firebase_<count>_<device name>" and advances the count.
    static void FireBaseLoaded();
};

}  // namespace Monetization::AdsManagement
