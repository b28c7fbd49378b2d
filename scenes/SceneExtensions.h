#pragma once
// Other modules add their objects to the loader and the race scenes here (the ads facade to
// the loader, the race interface to the race), at start-up before the first scene loads.
// Extensions run inside the scene's build, after the scene's own objects exist.
#include <functional>

namespace engine {
class Scene;
}
struct RaceSceneRefs;

class SceneExtensions {
public:
    static void AddLoader(std::function<void(engine::Scene&)> fn);
    // Runs after the racers, the camera and the data managers exist and before LEVELMANAGER is
    // created, so an interface can publish itself first and hand over its buttons in `refs`.
    static void AddRace(std::function<void(engine::Scene&, RaceSceneRefs&)> fn);

    static void RunLoader(engine::Scene& scene);
    static void RunRace(engine::Scene& scene, RaceSceneRefs& refs);
    static void Clear();
};
