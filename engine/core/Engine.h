#pragma once
// The engine instance: frame loop, scenes, time, coroutines, invokes, deferred destruction.
//
// One frame (Frame):
//   1. input                       EngineSystem::PreFrame
//   2. fixed steps of 0.02 s, caught up to scaled time: pending Start, FixedUpdate,
//      SceneSystem::FixedStep (physics step, then trigger/collision callbacks),
//      WaitForFixedUpdate coroutines
//   3. pending Start, Update
//   4. main-thread queue, due Invokes, coroutines, EngineSystem::AfterUpdate (tweens)
//   5. LateUpdate
//   6. render                      EngineSystem::Render
//   7. end of frame: WaitForEndOfFrame coroutines, deferred destroys, scene switch,
//      EngineSystem::EndOfFrame
// While the application is paused, only real time advances (and systems' PausedFrame runs).
//
// A background load (LoadSceneAsync) builds its scene while it is held back: the builder runs
// then, into a scene that is not loaded yet (no callbacks, nothing drawn, no bodies), and the
// components' Awake and OnEnable wait for the activation, which then only swaps the scenes and
// wakes what is already built.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CoroutineRunner.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/core/SceneManager.h"

namespace engine {

class Scene;
class SceneSystem;
class GameObject;
class Object;
class Component;

// A service that lives as long as the engine (renderer, input, tweens, audio...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PreFrame() {}
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    virtual void PausedFrame() {}
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnSceneLoaded(Scene&) {}
    // After the components heard OnApplicationPause.
    virtual void OnApplicationPause(bool paused) {}
};

struct EngineConfig {
    uint32_t seed = 1;
    bool headless = true;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    static Engine& Require();  // aborts with a clear message when no engine exists

    const EngineConfig& config() const { return config_; }

    // One frame with `realDelta` seconds of real time (the headless loop passes a fixed step).
    void Frame(double realDelta);
    void RunFrames(int frames, double step = 1.0 / 60.0);
    void RunSeconds(double seconds, double step = 1.0 / 60.0);

    // Wall seconds the render pass of the last frame took (frame-time recording); in a paused
    // frame, the systems' redrawing of the frame they stopped on.
    double lastRenderSeconds() const { return lastRenderSeconds_; }

    // Application pause/resume (focus loss, a full-screen ad): sends OnApplicationPause.
    void SetApplicationPause(bool paused);
    bool applicationPaused() const { return paused_; }
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    // Sends OnApplicationQuit and destroys every scene; called once by the program at exit.
    void Shutdown();

    void AddSystem(std::unique_ptr<EngineSystem> system);
    // Remembered per type until a system is added.
    template <class T>
    T* GetSystem() const {
        const void* key = &kSystemKey<T>;
        for (const auto& [k, found] : systemLookups_)
            if (k == key) return static_cast<T*>(found);
        T* found = nullptr;
        for (const auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        systemLookups_.emplace_back(key, found);
        return found;
    }
    // Every scene created from now on gets the systems these factories make.
    void AddSceneSystemFactory(std::function<std::unique_ptr<SceneSystem>(Scene&)> factory);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // The scene new objects go to: the one being built, else the active one.
    Scene& creationScene();
    // Callbacks go to the persistent scene's components, then the active scene's.
    template <class F>
    void ForEachLoadedScene(F&& f) {
        f(*persistent_);
        f(*active_);
    }

    CoroutineRunner& coroutines() { return coroutines_; }
    InvokeScheduler& invokes() { return invokes_; }
    uint64_t endOfFrameSerial() const { return eofSerial_; }
    uint64_t fixedStepSerial() const { return fixedSerial_; }

    // Internal services for Object/GameObject/SceneManager.
    void ScheduleDestroy(Object* obj, float delay);
    void DestroyNow(Object* obj);
    void MoveToPersistent(GameObject* go);
    // Moves an object and its children (with their components) to another scene.
    void MoveTree(GameObject* go, Scene* to);
    void RegisterComponent(Component* c);
    void QueueStart(Component* c);
    bool inAwakeBatch() const { return batchDepth_ > 0; }
    void BeginAwakeBatch();
    void EndAwakeBatch();
    void AddPendingInit(Component* c) { pendingInit_.push_back(c); }

    // Scene registry and loading (SceneManager forwards here).
    struct SceneEntry {
        std::string name;
        SceneBuilder build;
        std::function<void()> prepare;
    };
    void RegisterScene(int index, const std::string& name, SceneBuilder build,
                       std::function<void()> prepare);
    const SceneEntry* FindScene(int index) const;
    int sceneCount() const;
    void RequestLoad(int index);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(int index);
    void AddSceneLoadedListener(std::function<void(Scene&)> fn) { sceneLoaded_.push_back(std::move(fn)); }
    // Replaces the active scene now (the program uses it for the first scene).
    void SwitchScene(int index);

private:
    void FlushStarts();
    void RunFixedStep();
    void EndFrame();
    void ProcessDestroys(bool all);
    void ProcessSceneLoads();
    void DestroyGameObjectTree(GameObject* go);
    void DestroyComponent(Component* c);
    void UnloadScene(Scene& s);
    std::unique_ptr<Scene> MakeScene(int index, const std::string& name);
    // Runs a scene's builder into `scene`; the components it creates are left waiting for
    // their Awake in `asleep` (nullptr: woken when the builder returns).
    void BuildInto(Scene& scene, const SceneEntry& entry, std::vector<Component*>* asleep);
    void UnloadActive();
    void ActiveLoaded();  // the new active scene is in place and awake
    // Replaces the active scene by a staged one and wakes its components.
    void Activate(std::unique_ptr<Scene> next, std::vector<Component*> asleep);

    EngineConfig config_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    Scene* building_ = nullptr;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    template <class T>
    static constexpr char kSystemKey = 0;
    mutable std::vector<std::pair<const void*, void*>> systemLookups_;
    std::vector<std::function<std::unique_ptr<SceneSystem>(Scene&)>> sceneSystemFactories_;
    std::vector<std::function<void(Scene&)>> sceneLoaded_;
    std::vector<std::pair<int, SceneEntry>> registry_;

    CoroutineRunner coroutines_;
    InvokeScheduler invokes_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> pendingInit_;
    int batchDepth_ = 0;

    struct PendingDestroy {
        Object* obj;
        double due;
        std::shared_ptr<Object*> life;
    };
    std::vector<PendingDestroy> destroys_;

    int pendingLoad_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    // Scenes built by background loads, waiting for their activation.
    struct StagedScene {
        const AsyncOperation* op;
        std::unique_ptr<Scene> scene;
        std::vector<Component*> asleep;
    };
    std::vector<StagedScene> staged_;
    void DropStaged(std::vector<StagedScene>::iterator st);

    double fixedAccumulator_ = 0;
    uint64_t eofSerial_ = 1;
    uint64_t fixedSerial_ = 1;
    uint64_t nextOrder_ = 0;
    double lastRenderSeconds_ = 0;  // arrival stamps of components in their scenes
    bool paused_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

// Defers Awake/OnEnable of every component created inside it until it ends, so that a scene
// builder or a prefab can wire references first (as a scene file would).
class AwakeBatch {
public:
    AwakeBatch();
    ~AwakeBatch();
    AwakeBatch(const AwakeBatch&) = delete;
    AwakeBatch& operator=(const AwakeBatch&) = delete;
};

}  // namespace engine
