#pragma once
// A named object in a scene with a Transform and components. Scenes own their objects;
// objects own their components.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
public:
    // Creates an object in the scene being built, or else in the active scene; a child goes
    // to its parent's scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // Creates an object in `scene` (a scene builder's own scene, the persistent scene...). A
    // child always lives in its parent's scene: a parent from another scene wins, with an error
    // line, since an object cannot span two scenes.
    static GameObject* CreateIn(Scene& scene, std::string name = "GameObject",
                                Transform* parent = nullptr);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // physics layer 0-31

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Deactivating runs OnDisable on the subtree's components and stops their coroutines;
    // activating runs Awake (first time) and OnEnable.
    void SetActive(bool on);
    bool CompareTag(const std::string& t) const { return tag == t; }
    // True once the object has been destroyed (its memory is freed at the end of the frame).
    bool isDestroyed() const { return dead_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Lookups by type are remembered per object (a miss too) until its components change, so
    // the type test runs once per type and object, not on every call.
    template <class T>
    T* GetComponent() const {
        const void* key = &kTypeKey<T>;
        for (const Lookup& l : lookups_)
            if (l.type == key) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDeadComponent(c.get())) {
                found = t;
                break;
            }
        lookups_.push_back({key, static_cast<void*>(found)});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        if (!GetComponent<T>()) return out;
        const void* key = &kTypeKey<T>;
        const ManyLookup* hit = nullptr;
        for (const ManyLookup& l : manyLookups_)
            if (l.type == key) hit = &l;
        if (!hit) {
            ManyLookup l{key, {}};
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDeadComponent(c.get()))
                    l.found.push_back(static_cast<void*>(t));
            manyLookups_.push_back(std::move(l));
            hit = &manyLookups_.back();
        }
        out.reserve(hit->found.size());
        for (void* p : hit->found) out.push_back(static_cast<T*>(p));
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // First active object with that name / tag in the loaded scenes; nullptr if none.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // Grows whenever any object gains or loses a component or a parent changes anywhere:
    // caches of what lies above an object (interface layout, canvas groups) compare it.
    static uint64_t structureStamp() { return structureStamp_; }
    static void StructureChanged() { ++structureStamp_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string n);
    void Attach(std::unique_ptr<Component> c);
    static bool IsDeadComponent(const Component* c);
    size_t ChildCount() const;
    GameObject* ChildAt(size_t i) const;
    GameObject* ParentObject() const;
    // Brings every component of this subtree in line with its active state.
    void RefreshSubtree();
    // A component was added or destroyed: forget the remembered lookups.
    void ComponentsChanged() {
        lookups_.clear();
        manyLookups_.clear();
        StructureChanged();
    }

    template <class T>
    static constexpr char kTypeKey = 0;
    struct Lookup {
        const void* type;
        void* found;  // already converted to the type asked for (it may be a side base)
    };
    struct ManyLookup {
        const void* type;
        std::vector<void*> found;
    };

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool dead_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
    mutable std::vector<ManyLookup> manyLookups_;
    static inline uint64_t structureStamp_ = 1;
};

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {
template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    static_cast<Component*>(raw)->callbacks_ = Component::FrameCallbacksOf<T>();
    static_cast<Component*>(raw)->contactCallbacks_ = Component::ContactCallbacksOf<T>();
    Attach(std::move(c));
    return raw;
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (size_t i = 0, n = ChildCount(); i < n; ++i)
        if (T* t = ChildAt(i)->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (size_t i = 0, n = ChildCount(); i < n; ++i)
        for (T* t : ChildAt(i)->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}
template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->ParentObject())
        if (T* c = g->GetComponent<T>()) return c;
    return nullptr;
}
}  // namespace engine

#include "engine/core/Transform.h"
