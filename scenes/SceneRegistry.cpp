#include "scenes/SceneRegistry.h"

#include "engine/core/SceneManager.h"
#include "scenes/LoaderScene.h"
#include "scenes/RaceScene.h"

void RegisterScenes() {
    engine::SceneManager::Register(0, "Loader", [](engine::Scene& s) { BuildLoaderScene(s); });
    engine::SceneManager::Register(1, "VehicleRace", [](engine::Scene& s) { BuildRaceScene(s); });
}
