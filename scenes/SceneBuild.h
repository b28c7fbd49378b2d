#pragma once
// One build of one scene: what a scene's builder is given, and what the extensions of that
// scene (SceneExtensions) receive. It names the scene being built, carries the program's
// launch options, creates objects in that scene, and lets the builder hand a typed record of
// its objects to the extensions at the moment it chooses (the race hands over RaceSceneRefs
// before LEVELMANAGER exists, so the interface can fill in its buttons).
#include <string>
#include <typeindex>

#include "scenes/SceneIds.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
struct LaunchOptions;
}  // namespace engine

class SceneBuild {
public:
    SceneBuild(engine::Scene& scene, SceneId id, const engine::LaunchOptions& launch);
    SceneBuild(const SceneBuild&) = delete;
    SceneBuild& operator=(const SceneBuild&) = delete;

    engine::Scene& scene() const { return scene_; }
    SceneId id() const { return id_; }
    const engine::LaunchOptions& launch() const { return launch_; }

    // A new object in this build's scene (a child goes with its parent).
    engine::GameObject* Create(std::string name, engine::Transform* parent = nullptr) const;

    // Runs the extensions added for this scene, in the order they were added, once per build:
    // a second call does nothing. A builder that never calls it gets them after it returns.
    void RunExtensions();
    // The same, handing `handover` to the extensions that asked for a T; it is theirs to read
    // and fill while they run.
    template <class T>
    void RunExtensions(T& handover) {
        Run(typeid(T), &handover);
    }
    bool extensionsRan() const { return extensionsRan_; }

    // The builder's hand-over while the extensions run, if it is a T; else nullptr.
    template <class T>
    T* handover() const {
        return handoverType_ == std::type_index(typeid(T)) ? static_cast<T*>(handover_) : nullptr;
    }

private:
    void Run(std::type_index type, void* handover);

    engine::Scene& scene_;
    SceneId id_;
    const engine::LaunchOptions& launch_;
    bool extensionsRan_ = false;
    std::type_index handoverType_ = typeid(void);
    void* handover_ = nullptr;
};
