/*
 * Static front for scene handling that keeps no state of its own: each call fetches the Engine
 * through Engine::Require and forwards to it. Scenes are registered and looked up by build index,
 * and the two load calls only hand in a request there.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"

namespace engine {

void SceneManager::Register(int buildIndex, const std::string& name, SceneBuilder build,
                            std::function<void()> prepare) {
    Engine::Require().RegisterScene(buildIndex, name, std::move(build), std::move(prepare));
}
// An index counts as registered when the engine finds an entry for it.
bool SceneManager::IsRegistered(int buildIndex) { return Engine::Require().FindScene(buildIndex) != nullptr; }
int SceneManager::sceneCountInBuildSettings() { return Engine::Require().sceneCount(); }
void SceneManager::LoadScene(int buildIndex) { Engine::Require().RequestLoad(buildIndex); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Engine::Require().RequestLoadAsync(buildIndex);
}
Scene& SceneManager::GetActiveScene() { return Engine::Require().activeScene(); }
void SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> fn) {
    Engine::Require().AddSceneLoadedListener(std::move(fn));
}

}  // namespace engine
