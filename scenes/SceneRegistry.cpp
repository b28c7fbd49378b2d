#include "scenes/SceneRegistry.h"

#include "engine/core/SceneManager.h"
#include "scenes/PlaceholderScene.h"

void RegisterScenes() {
    // Stands in for the loader until the game's scenes take these indices.
    engine::SceneManager::Register(0, "Placeholder", BuildPlaceholderScene);
}
