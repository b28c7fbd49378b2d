#pragma once
// Scenes by build index. LoadScene switches at the end of the frame (single mode: the
// active scene is replaced; the DontDestroyOnLoad scene stays). LoadSceneAsync prepares over
// frames, reports progress and holds at 0.9 while allowSceneActivation is false; by then the
// scene is built (its builder has run), and the activation wakes it (Awake, OnEnable).
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Scene;

class AsyncOperation {
public:
    float progress = 0.f;  // 0..0.9 while loading, 1 when done
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
    int buildIndex = -1;
    std::function<void()> completed;  // runs once when the new scene is active

private:
    friend class Engine;
    int framesLoading = 0;
    bool prepared = false;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // Registers the scene of a build index: `build` creates its objects; `prepare` (optional)
    // does the loading work of a background load before activation.
    static void Register(int buildIndex, const std::string& name, SceneBuilder build,
                         std::function<void()> prepare = nullptr);
    static bool IsRegistered(int buildIndex);
    static int sceneCountInBuildSettings();

    static void LoadScene(int buildIndex);
    // nullptr (with an error line) when no scene has that index.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static Scene& GetActiveScene();
    // Called after every scene activation, with the new scene.
    static void AddSceneLoadedListener(std::function<void(Scene&)> fn);
};

}  // namespace engine
