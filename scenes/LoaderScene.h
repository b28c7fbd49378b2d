#pragma once
// Scene 0, the loader: the splash and loading screens, the progress bar and SplashManager.
namespace engine {
class Scene;
}

void BuildLoaderScene(engine::Scene& scene);
