#pragma once
// A panel of test buttons that drive the ads facade directly (a developer tool). Each handler
// acts on the live AdsManager. Build() makes the panel, a screen-space canvas of eleven
// labelled buttons, hidden until Toggle() (the program binds it to a developer key or flag).
#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

class AdTesting : public engine::MonoBehaviour {
public:
    void ShowBanner();
    void Hide();
    void DestroyBanner();
    void ShowInterstitial();
    void ShowRewarded();
    void ShowMrec();
    void HideMrec();
    void DestroyMrec();
    void ShowAppOpen();
    void SwitchToAdmob();
    void SwitchToApplovin();

    // Creates the panel object (with its canvas and buttons) in the persistent scene, hidden.
    // One panel per run: a second call returns the first one.
    static AdTesting* Build();
    // Shows or hides the panel, building it first when needed.
    static void Toggle();
    static AdTesting* instance();

    void OnDestroy() override;
};
