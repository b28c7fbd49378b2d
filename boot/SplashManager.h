#pragma once
// The loader (scene 0): every change between the race and the town passes through it. A caller
// writes SceneIndex and loads scene 0; the loader sets the interstitial pacing, shows the
// splash (first visit) or the loading screen with a medium-rectangle ad (later visits), loads
// SceneIndex in the background with activation held back while the bar fills, and switches.
#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class SplashManager : public engine::MonoBehaviour {
public:
    engine::GameObject* splashScreen = nullptr;
    engine::GameObject* loadingScreen = nullptr;
    engine::Image* fillImage = nullptr;
    static inline int SceneIndex = 1;  // the scene to load next
    float target = 0.f;                // the fill the bar moves towards
    // Set once the first background load has completed: true on every visit but the first.
    static inline bool firstTime = false;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    static constexpr const char* kLevelKey = "Level";

private:
    engine::Coroutine LoadInBackground();
};
