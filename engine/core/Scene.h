#pragma once
// A loaded scene: owns its objects, keeps its components in creation order for the frame
// callbacks, and holds per-scene systems such as the physics world.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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

    // Remembered per type until a system is added (rays ask for the physics world each time).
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
    const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }
    void AddSystem(std::unique_ptr<SceneSystem> s) {
        systems_.push_back(std::move(s));
        systemLookups_.clear();
    }

    // Callback lists: per frame callback, the components of this scene that have it and are
    // started, enabled and alive, in arrival order (the order of components()).
    enum List { kFixedList, kUpdateList, kLateList, kListCount };
    size_t listedCount(List list) const;
    // Calls f on every listed component, in order (the engine's frame). A component listed
    // while the walk is on is reached if it comes after the one being called, as in a walk
    // over components().
    template <class F>
    void ForEachListed(List list, F&& f);
    struct Listed {
        uint64_t order;
        Component* c;  // null: delisted during a walk, dropped when it ends
    };

private:
    friend class Engine;
    friend class GameObject;
    friend class Component;
    void Adopt(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> Release(GameObject* go);
    // Frees destroyed objects and drops dead components; nothing to do unless something died
    // or left since the last time.
    void Compact();
    void NeedsCompact() { compactPending_ = true; }

    // Adds `c` to / removes it from the lists named by `bits` (Component::FrameCallback).
    void Enlist(Component* c, uint8_t bits);
    void Delist(Component* c, uint8_t bits);

    static constexpr size_t kNotWalking = static_cast<size_t>(-1);

    int buildIndex_;
    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    template <class T>
    static constexpr char kSystemKey = 0;
    mutable std::vector<std::pair<const void*, void*>> systemLookups_;
    std::vector<Listed> lists_[kListCount];
    size_t walking_[kListCount] = {kNotWalking, kNotWalking, kNotWalking};
    bool holes_[kListCount] = {};
    bool compactPending_ = false;
};

template <class F>
void Scene::ForEachListed(List list, F&& f) {
    std::vector<Listed>& v = lists_[list];
    size_t& i = walking_[list];
    // Reset even when a callback throws, so the list is not left marked as walked.
    struct Done {
        Scene* s;
        List l;
        ~Done() {
            s->walking_[l] = kNotWalking;
            if (s->holes_[l]) {
                auto& w = s->lists_[l];
                std::erase_if(w, [](const Listed& e) { return !e.c; });
                s->holes_[l] = false;
            }
        }
    } done{this, list};
    for (i = 0; i < v.size(); ++i)
        if (Component* c = v[i].c) f(c);
}

}  // namespace engine
