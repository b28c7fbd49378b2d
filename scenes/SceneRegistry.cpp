/*
 * Turns scene builders into callbacks registered with the SceneManager and lists the game's
 * scenes. Settings files are read while RegisterScenes adds the scenes, so their problems are
 * known before it returns.
 */
#include "scenes/SceneRegistry.h"

#include "engine/core/SceneManager.h"
#include "scenes/DinoScene.h"
#include "scenes/LoaderScene.h"
#include "scenes/RaceScene.h"
#include "scenes/RaceSceneSettings.h"
#include "scenes/TownScene.h"
#include "scenes/TownSceneSettings.h"

SceneRegistry::SceneRegistry(engine::LaunchOptions launch)
    : launch_(std::make_shared<const engine::LaunchOptions>(std::move(launch))) {}

void SceneRegistry::Add(SceneId id, Builder build) {
    // The callback shares ownership of the launch options and holds the builder itself, so it can
    // outlive the registry, which is a local in RegisterScenes.
    engine::SceneManager::Register(
        BuildIndex(id), SceneName(id),
        [id, launch = launch_, build = std::move(build)](engine::Scene& scene) {
            SceneBuild b(scene, id, *launch);
            build(b);
            // Does nothing if the builder has already run them, as the town's does with its refs.
            b.RunExtensions();
        });
}

bool RegisterScenes(const engine::LaunchOptions& launch) {
    SceneRegistry scenes(launch);
    scenes.Add(SceneId::Loader, BuildLoaderScene);
    scenes.Add<RaceSceneSettings>(SceneId::VehicleRace, BuildRaceScene);
    scenes.Add<TownSceneSettings>(SceneId::Town, BuildTownScene);
    scenes.Add(SceneId::DinoRace, BuildDinoScene);
    if (!scenes.problems().empty()) scenes.problems().Log();
    return scenes.ok();
}
