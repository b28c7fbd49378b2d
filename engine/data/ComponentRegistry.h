#pragma once
// Component types that may appear in prefabs, by the name data uses ({"type": "BoxCollider"}).
// Each module registers its components once at start-up (RegisterPhysicsPrefabLoaders() and so
// on); registering a name again replaces the entry.
//
// A loader only copies authored fields into the component through the reader:
//   ComponentRegistry::Register<BoxCollider>("BoxCollider", [](BoxCollider& c, DataReader& r) {
//       r.Optional("isTrigger", c.isTrigger);
//       r.Optional("size", c.size);
//   });
// Loaders run twice: when the prefab is loaded, on a detached instance (no GameObject, never
// awoken) to validate the fields, and when it is instantiated, on the live component before any
// Awake of the tree. So constructors must not publish themselves, and loaders must not call
// gameObject(), transform() or the engine.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/data/DataReader.h"

namespace engine {

struct ComponentType {
    std::string name;
    // Adds the component to an object of the tree being built.
    std::function<Component*(GameObject&)> create;
    // A detached instance for validation.
    std::function<std::unique_ptr<Component>()> makeDetached;
    // Copies authored fields; may be empty (a component without fields).
    std::function<void(Component&, DataReader&)> load;
};

class ComponentRegistry {
public:
    template <class T>
    static void Register(std::string typeName, std::function<void(T&, DataReader&)> load = nullptr,
                         std::function<T*(GameObject&)> create = nullptr) {
        ComponentType t;
        t.name = typeName;
        if (create)
            t.create = [create](GameObject& go) -> Component* { return create(go); };
        else
            t.create = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        t.makeDetached = [] { return std::unique_ptr<Component>(new T()); };
        if (load) t.load = [load](Component& c, DataReader& r) { load(static_cast<T&>(c), r); };
        Add(std::move(t));
    }
    static void Add(ComponentType type);
    // Entries live for the whole process (loaded prefabs point at them).
    static const ComponentType* Find(std::string_view name);
    static std::vector<std::string> TypeNames();  // sorted
};

}  // namespace engine
