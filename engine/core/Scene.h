#pragma once
// A loaded scene: owns its objects, keeps its components in creation order for the frame
// callbacks, and holds per-scene systems such as the physics world.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Scene;

// A system that lives with one scene (the physics world, for example).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // After every component's FixedUpdate; dt is the fixed step in seconds.
    virtual void FixedStep(float dt) {}
    // The scene is about to be destroyed; its objects are still alive.
    virtual void OnSceneUnloading() {}
};

class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<Component*>& components() const { return components_; }

    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }
    void AddSystem(std::unique_ptr<SceneSystem> s) { systems_.push_back(std::move(s)); }

private:
    friend class Engine;
    friend class GameObject;
    void Adopt(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> Release(GameObject* go);
    void Compact();  // frees destroyed objects and drops dead components

    int buildIndex_;
    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
};

}  // namespace engine
