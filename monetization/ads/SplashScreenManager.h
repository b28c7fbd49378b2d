#pragma once
// The splash screen with a sliding fill bar, shown only at the first start of the application
// (created in the first 3 s of play time); later it ends as soon as it is enabled. The ads
// facade asks it to finish fast when the first app-open ad is shown over it.
#include "engine/core/Behaviour.h"
#include "engine/ui/EventList.h"

namespace engine {
class RectTransform;
}

namespace Monetization::AdsManagement {

class SplashScreenManager : public engine::MonoBehaviour {
public:
    engine::RectTransform* loadingFillRT = nullptr;  // the bar that slides in
    float splashTime = 7.f;                          // seconds
    float editorSplashTime = 1.5f;                   // only inside the editor
    float slowDownAtFill = 0.7f;
    bool invokeSplashScreenEndedOnSceneLoad = false;
    engine::EventList<> onSplashScreenEnded;

    static inline bool isLoading = false;

    // Makes the splash screen that is up fill fast (an error line when none is up).
    static void FillImmediately();
    // A sample listener for onSplashScreenEnded.
    void SplashScreenEndedExample();

    float lastFill() const { return _lastFill; }
    bool fillImmediately() const { return _fillImmediately; }
    bool firstTimeLoad() const { return _firstTimeLoad; }
    static SplashScreenManager* instance() { return _instance; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void End();

    float _startingFillXPos = 0.f;
    float _lastFill = 0.f;
    bool _fillImmediately = false;
    bool _firstTimeLoad = false;
    bool _enabledOnce = false;
    bool _ended = false;
    static inline SplashScreenManager* _instance = nullptr;
};

}  // namespace Monetization::AdsManagement
