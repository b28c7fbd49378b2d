#pragma once
// The loader (scene 0): every change between the race and the town passes through it. A caller
// uses LoadThroughLoader, which writes SceneIndex and loads scene 0; the loader sets the
// interstitial pacing, shows the splash (first visit) or the loading screen with a
// medium-rectangle ad (later visits), loads SceneIndex in the background with activation held
// back while the bar fills, and switches.
#include "engine/core/Behaviour.h"
#include "scenes/SceneIds.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class SplashManager : public engine::MonoBehaviour {
public:
    engine::GameObject* splashScreen = nullptr;
    engine::GameObject* loadingScreen = nullptr;
    engine::Image* fillImage = nullptr;
    static inline int SceneIndex = BuildIndex(SceneId::VehicleRace);  // the scene to load next
    float target = 0.f;                // the fill the bar moves towards
    // Set once the first background load has completed: true on every visit but the first.
    static inline bool firstTime = false;

    // The one way into another scene through the loader: `next` becomes SceneIndex, and the
    // loader replaces the current scene at the end of this frame.
    static void LoadThroughLoader(SceneId next);
    // Through the loader again, to whichever scene went through it last (SceneIndex unchanged).
    static void LoadThroughLoader();

    void OnEnable() override;
    void Start() override;
    void Update() override;

    static constexpr const char* kLevelKey = "Level";

private:
    engine::Coroutine LoadInBackground();
};
