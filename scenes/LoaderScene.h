#pragma once
// Scene 0, the loader: the ads facade (first, so the loader's pacing reaches it), the splash
// and loading screens, the progress bar and SplashManager.
class SceneBuild;

void BuildLoaderScene(SceneBuild& build);
