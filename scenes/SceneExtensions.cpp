#include "scenes/SceneExtensions.h"

#include <vector>

#include "engine/core/StaticReset.h"
#include "scenes/RaceScene.h"

namespace {
std::vector<std::function<void(engine::Scene&)>> g_loader;
std::vector<std::function<void(engine::Scene&, RaceSceneRefs&)>> g_race;
engine::StaticReset::Entry g_reset{"SceneExtensions", [] { SceneExtensions::Clear(); }};
}  // namespace

void SceneExtensions::AddLoader(std::function<void(engine::Scene&)> fn) {
    g_loader.push_back(std::move(fn));
}
void SceneExtensions::AddRace(std::function<void(engine::Scene&, RaceSceneRefs&)> fn) {
    g_race.push_back(std::move(fn));
}
void SceneExtensions::RunLoader(engine::Scene& scene) {
    for (auto& fn : g_loader) fn(scene);
}
void SceneExtensions::RunRace(engine::Scene& scene, RaceSceneRefs& refs) {
    for (auto& fn : g_race) fn(scene, refs);
}
void SceneExtensions::Clear() {
    g_loader.clear();
    g_race.clear();
}
