#pragma once
// A loading screen with a sliding fill bar that shows an MREC ad while it is up, on every load
// after the first (a screen created in the first 3 s of play time ends at once).
#include "engine/core/Behaviour.h"
#include "engine/ui/EventList.h"

namespace engine {
class RectTransform;
}

namespace Monetization::AdsManagement {

class MrecLoadingScreen : public engine::MonoBehaviour {
public:
    engine::RectTransform* loadingFillRT = nullptr;
    float splashTime = 7.f;
    float editorSplashTime = 1.5f;
    float slowDownAtFill = 0.7f;
    bool invokeScreenEndFirstTime = false;
    bool showMrec = false;
    engine::EventList<> onLoadingScreenEnded;

    static inline bool isLoading = false;

    float lastFill() const { return _lastFill; }
    bool firstTimeLoad() const { return _firstTimeLoad; }
    bool mrecShown() const { return _mrecShown; }
    static MrecLoadingScreen* instance() { return _instance; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void End();

    float _startingFillXPos = 0.f;
    float _lastFill = 0.f;
    bool _fillImmediately = false;  // nothing sets it on this screen
    bool _firstTimeLoad = false;
    bool _mrecShown = false;
    bool _enabledOnce = false;
    bool _ended = false;
    static inline MrecLoadingScreen* _instance = nullptr;
};

}  // namespace Monetization::AdsManagement
