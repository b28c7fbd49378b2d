#pragma once
// Prefabs: templates of object trees, authored as JSON and validated as a whole when loaded.
//
// {
//   "name": "Coin", "tag": "Coin", "layer": 8, "active": true,
//   "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],   // local; Euler degrees
//   "components": [ {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]} ],
//   "children": [ {"name": "Look", ...}, {"prefab": "sparkle.json", "position": [0, 2, 0]} ]
// }
// Every field is optional (name "GameObject", tag "Untagged", layer 0, active true, identity
// pose). A child {"prefab": "file.json", ...} nests another prefab file (path relative to the
// referring file); the other fields given there override its root's name, tag, layer, active
// and pose, and its "components"/"children" are added to that root's own.
//
// Instantiate builds a fresh copy inside an AwakeBatch: all objects, components and authored
// fields (and links between them, see DataReader::Link) exist before the first Awake/OnEnable,
// which then run in creation order (parents before children, components in listed order).
// Objects keep the authored names (no suffix).
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/DataErrors.h"

namespace engine {

class GameObject;
class Transform;
struct ComponentType;

struct PrefabComponent {
    const ComponentType* type = nullptr;
    std::string typeName;
    nlohmann::json fields;  // the authored object, "type" included
    std::string file;       // where it was authored, for messages
    std::string pointer;
    int depth = 0;  // levels from its object up to the root of its file ("/" in link paths)
};

struct PrefabNode {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{};
    Vector3 rotation{};  // Euler degrees
    Vector3 scale{1, 1, 1};
    std::vector<PrefabComponent> components;
    std::vector<PrefabNode> children;
    std::string file;  // file that authored this node
    std::string pointer;
};

class Prefab {
public:
    // Loads and validates a prefab file (and every prefab it nests or names in a field).
    // Returns null when there was any error; every problem is in `errors`.
    static std::shared_ptr<const Prefab> Load(const std::string& path, DataErrors& errors);
    // Throwing form: DataLoadError with every problem.
    static std::shared_ptr<const Prefab> Load(const std::string& path);
    // A prefab authored in memory; `file` names it in messages, nested paths are relative to
    // the directory of `file`.
    static std::shared_ptr<const Prefab> FromJson(const nlohmann::json& doc,
                                                  const std::string& file, DataErrors& errors);

    const std::string& file() const { return file_; }
    const PrefabNode& root() const { return root_; }
    // Prefab files named by component fields (decorations, particles...), by resolved path,
    // those of nested prefabs included.
    const std::map<std::string, std::shared_ptr<const Prefab>>& assets() const { return assets_; }

private:
    friend class PrefabLoader;
    friend class PrefabInstanceLinker;
    std::string file_;
    PrefabNode root_;
    // Prefab files named by component fields, by resolved path (nested ones included).
    std::map<std::string, std::shared_ptr<const Prefab>> assets_;
};

// A fresh copy of the prefab. With a parent, the authored pose is local to it.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
// The same, with the root placed at a world position and rotation.
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
