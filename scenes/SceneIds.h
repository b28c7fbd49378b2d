#pragma once
// The game's scenes by build index, named in this one place. The engine knows scenes only by
// number; every game module that loads, registers or extends a scene uses these names. A leaf
// header: any module may include it without linking the scenes library.
#include <array>

enum class SceneId : int {
    Loader = 0,  // every change between the race and the town passes through it
    VehicleRace = 1,
    Town = 2,      // the idle town
    DinoRace = 3,  // reachable only with --scene; reloads itself without the loader
};

inline constexpr std::array<SceneId, 4> kSceneIds = {SceneId::Loader, SceneId::VehicleRace,
                                                     SceneId::Town, SceneId::DinoRace};

// The engine's build index of a scene.
constexpr int BuildIndex(SceneId id) {
    return static_cast<int>(id);
}

// The name a scene is registered under (also its name in log lines).
constexpr const char* SceneName(SceneId id) {
    switch (id) {
        case SceneId::Loader:
            return "Loader";
        case SceneId::VehicleRace:
            return "VehicleRace";
        case SceneId::Town:
            return "Town";
        case SceneId::DinoRace:
            return "DinoRace";
    }
    return "?";
}
