/*
 * Turns JSON documents into validated node trees, then builds game objects from them. A
 * component's load function runs on a throwaway instance during validation and again on the real
 * component at each instantiation. In both passes an ObjectLinker puts links aside until the whole
 * tree exists: the first pass checks them against the authored nodes, the second binds them to
 * live objects. Prefabs named by component fields are read in the first pass and just looked up in
 * the second.
 */
#include "engine/data/Prefab.h"

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataReader.h"
#include "engine/data/EnumTable.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Spelling.h"

namespace engine {

namespace {

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The referring file's directory is the base: "data/prefabs/coin.json" with "../fx/sparkle.json"
// gives "data/fx/sparkle.json". The result has to match the key LoadFile makes, since the instance
// linker finds assets by it.
std::string ResolvePath(const std::string& referringFile, const std::string& path) {
    namespace fs = std::filesystem;
    return (fs::path(referringFile).parent_path() / path).lexically_normal().generic_string();
}

// Splits "a/b/../c" into segments; a leading "/" is reported through `absolute`.
bool SplitPath(const std::string& path, bool& absolute, std::vector<std::string>& segments) {
    absolute = !path.empty() && path[0] == '/';
    segments.clear();
    size_t start = absolute ? 1 : 0;
    if (absolute && path.size() == 1) return true;
    // `<=` lets the loop run once more after a trailing slash: for "a/" start becomes 2, the size,
    // and the empty segment found there makes the path malformed, as it does for "" and "a//b".
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string seg =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg.empty()) return false;
        if (seg != ".") segments.push_back(std::move(seg));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

constexpr int kMaxNesting = 32;

}  // namespace

// ---- loading and validation ------------------------------------------------------------------

class PrefabLoader final : public ObjectLinker {
public:
    explicit PrefabLoader(DataErrors& errors) : errors_(errors) {}

    std::shared_ptr<Prefab> LoadFile(const std::string& path, const DataReader* referredFrom) {
        const std::string key = std::filesystem::path(path).lexically_normal().generic_string();
        // The stack holds the files still being read, so finding the key there means the file
        // leads back to itself: a.json naming b.json naming a.json gives "a.json -> b.json ->
        // a.json".
        for (const auto& f : stack_) {
            if (f.prefab->file_ != key) continue;
            std::string chain;
            for (const auto& g : stack_) chain += g.prefab->file_ + " -> ";
            chain += key;
            if (referredFrom)
                referredFrom->Error("prefab cycle: " + chain);
            else
                errors_.Error(key, "", "prefab cycle: " + chain);
            return nullptr;
        }
        // A null entry records a file that failed. Its own problems are not repeated, but each
        // further reference to it gets an error, which makes the referring file fail too.
        if (auto it = cache_.find(key); it != cache_.end()) {
            if (!it->second && referredFrom)
                referredFrom->Error("cannot load prefab " + Quote(key));
            return it->second;
        }
        auto doc = JsonFile::Load(key, errors_);
        if (!doc) {
            if (referredFrom) referredFrom->Error("cannot load prefab " + Quote(key));
            cache_[key] = nullptr;
            return nullptr;
        }
        auto prefab = FromJson(*doc, key);
        if (!prefab && referredFrom) referredFrom->Error("cannot load prefab " + Quote(key));
        return prefab;
    }

    std::shared_ptr<Prefab> FromJson(const nlohmann::json& doc, const std::string& file) {
        // This refusal is not cached: the depth belongs to the chain of references, and the same
        // file may still load through a shorter one.
        if (static_cast<int>(stack_.size()) >= kMaxNesting) {
            errors_.Error(file, "", "prefabs nested too deeply");
            return nullptr;
        }
        // Compared with the count after parsing, so problems of nested files fail this one as
        // well, while errors that were already in the list do not.
        const size_t errorsBefore = errors_.errorCount();
        auto prefab = std::make_shared<Prefab>();
        prefab->file_ = file;
        stack_.push_back({prefab.get(), {}, {}});
        DataReader r(doc, file, errors_);
        std::vector<size_t> path;
        ParseNode(r, prefab->root_, path);
        r.Finish();
        // Links wait until here because one may name an object authored later in the file. The
        // frame stays on the stack until they are checked, as it owns them.
        CheckLinks(*prefab, stack_.back().links);
        stack_.pop_back();
        std::shared_ptr<Prefab> result = errors_.errorCount() == errorsBefore ? prefab : nullptr;
        cache_[file] = result;
        return result;
    }

    // ObjectLinker (validation: the link is checked against the tree once it is complete).
    void Link(ObjectLink link) override {
        link.bind = nullptr;  // the field belongs to a detached instance
        auto& f = stack_.back();
        f.links.push_back({std::move(link), f.currentNode});
    }

    std::shared_ptr<const Prefab> LoadPrefab(const std::string& path,
                                             const DataReader& at) override {
        auto p = LoadFile(ResolvePath(at.file(), path), &at);
        if (p) AddAsset(*stack_.back().prefab, p);
        return p;
    }

private:
    struct PendingLink {
        ObjectLink link;
        std::vector<size_t> node;  // child indices from the file's root
    };
    struct FileFrame {
        Prefab* prefab;
        std::vector<PendingLink> links;
        std::vector<size_t> currentNode;
    };

    // Assets are flattened upwards: an instance of the outer prefab also loads the components of
    // nested ones, and its linker searches the outer prefab's map alone.
    static void AddAsset(Prefab& into, const std::shared_ptr<const Prefab>& p) {
        into.assets_[p->file_] = p;
        for (const auto& [k, v] : p->assets_) into.assets_[k] = v;
    }

    void ParseNode(DataReader& r, PrefabNode& node, std::vector<size_t>& path) {
        if (!r.ExpectObject()) return;
        node.file = r.file();
        node.pointer = r.pointer();

        std::string nested;
        // The nested prefab is copied in before the other fields are read, so that what is written
        // here overrides the copy and fields left out keep its values.
        if (r.Optional("prefab", nested)) {
            DataReader at = r.Field("prefab");
            if (auto p = LoadFile(ResolvePath(r.file(), nested), &at)) {
                const std::string file = node.file, pointer = node.pointer;
                node = p->root_;  // its components keep their own files and depths
                node.file = file;
                node.pointer = pointer;
                AddAsset(*stack_.back().prefab, p);
            }
        }
        r.Optional("name", node.name);
        r.Optional("tag", node.tag);
        ReadLayer(r, node.layer);
        r.Optional("active", node.active);
        r.Optional("position", node.position);
        r.Optional("rotation", node.rotation);
        r.Optional("scale", node.scale);

        r.OptionalArray("components", [&](DataReader& c, size_t) {
            if (!c.ExpectObject()) return;
            PrefabComponent spec;
            spec.file = c.file();
            spec.pointer = c.pointer();
            spec.fields = c.value();
            // A component on the second child of the root's first child has path {0, 1} and depth
            // 2. Components copied from a nested prefab keep the depth counted in their own file,
            // so "/" still means that file's root for them.
            spec.depth = static_cast<int>(path.size());
            if (!c.Required("type", spec.typeName)) {
                c.AllowUnknownFields();  // without a type its fields mean nothing yet
                return;
            }
            spec.type = ComponentRegistry::Find(spec.typeName);
            if (!spec.type) {
                std::string msg = "unknown component type " + Quote(spec.typeName);
                std::string s = spelling::Closest(spec.typeName, ComponentRegistry::TypeNames());
                if (!s.empty()) msg += " (did you mean " + Quote(s) + "?)";
                c.Error("type", msg);
                c.AllowUnknownFields();
                return;
            }
            stack_.back().currentNode = path;
            c.SetLinker(this);
            if (spec.type->load) {
                try {
                    // The detached instance takes the values just so that the loader's checks run.
                    // It is gone when this block ends, which is why Link drops the binding.
                    auto detached = spec.type->makeDetached();
                    spec.type->load(*detached, c);
                } catch (const std::exception& e) {
                    c.Error("cannot load " + spec.typeName + ": " + e.what());
                }
            }
            // Kept even after an exception: the prefab fails anyway, and links to this component
            // then do not add a misleading "has no component" error.
            node.components.push_back(std::move(spec));
        });

        r.OptionalArray("children", [&](DataReader& c, size_t) {
            node.children.emplace_back();
            // The index counts the merged children, not the authored array: after a nested prefab
            // with two children, the first child written here is number 2. Follow walks the tree
            // with these indices.
            path.push_back(node.children.size() - 1);
            ParseNode(c, node.children.back(), path);
            path.pop_back();
        });
    }

    // Without the field, `layer` keeps its value: the default or the one copied from a nested
    // prefab. Names need the "Layer" table to be registered before the prefab is loaded; numbers
    // are read with the limits 0 and 31.
    void ReadLayer(DataReader& r, int& layer) {
        if (!r.Has("layer")) {
            r.Ignore("layer");
            return;
        }
        DataReader f = r.Field("layer");
        if (f.value().is_string()) {
            const EnumTable* names = EnumTable::Find("Layer");
            if (!names) {
                f.Error("layer names need a registered Layer table; use a number 0-31");
                return;
            }
            int64_t v = 0;
            if (f.GetEnum(*names, v)) layer = static_cast<int>(v);
            return;
        }
        r.Optional("layer", layer, 0, 31);
    }

    // Walks a link path over the authored tree; null when it leads nowhere.
    static const PrefabNode* Follow(const PrefabNode& root, const std::vector<size_t>& from,
                                    int depth, const std::string& path, std::string& problem) {
        bool absolute = false;
        std::vector<std::string> segments;
        if (!SplitPath(path, absolute, segments)) {
            problem = "malformed object path " + Quote(path);
            return nullptr;
        }
        // Nodes do not know their parents, so the way from the root is kept as a list and ".."
        // drops its last element. For node {0, 1} it starts with three entries, and an absolute
        // path cuts off the depth of 2, leaving the root alone.
        std::vector<const PrefabNode*> chain{&root};
        for (size_t i : from) chain.push_back(&chain.back()->children[i]);
        if (absolute) chain.resize(chain.size() - static_cast<size_t>(depth));
        for (const auto& seg : segments) {
            if (seg == "..") {
                if (chain.size() <= 1) {
                    problem = "object path " + Quote(path) + " leaves the prefab";
                    return nullptr;
                }
                chain.pop_back();
                continue;
            }
            const PrefabNode* next = nullptr;
            // The first of several siblings with the same name is taken, as in the walk over live
            // objects.
            for (const auto& c : chain.back()->children)
                if (c.name == seg) {
                    next = &c;
                    break;
                }
            if (!next) {
                problem = "no object at path " + Quote(path);
                return nullptr;
            }
            chain.push_back(next);
        }
        return chain.back();
    }

    void CheckLinks(const Prefab& prefab, const std::vector<PendingLink>& links) {
        for (const auto& pl : links) {
            const auto& link = pl.link;
            std::string problem;
            const PrefabNode* target =
                Follow(prefab.root_, pl.node, static_cast<int>(pl.node.size()), link.path, problem);
            if (target && link.accepts) {
                bool found = false;
                // Acceptance is tested on a detached instance of each component type, as no live
                // component exists yet. A link without `accepts` just needs the object to be
                // there.
                for (const auto& spec : target->components) {
                    if (!spec.type) continue;
                    auto probe = spec.type->makeDetached();
                    if (link.accepts(*probe)) {
                        found = true;
                        break;
                    }
                }
                if (!found)
                    problem = "object at path " + Quote(link.path) + " has no " + link.typeName +
                              " component";
            }
            if (!problem.empty()) errors_.Error(link.file, link.pointer, problem);
        }
    }

    DataErrors& errors_;
    std::vector<FileFrame> stack_;
    std::map<std::string, std::shared_ptr<Prefab>> cache_;
};

// The loader and its cache live for one call: a file named several times during this load is
// parsed once, and the next call reads it again.
std::shared_ptr<const Prefab> Prefab::Load(const std::string& path, DataErrors& errors) {
    PrefabLoader loader(errors);
    return loader.LoadFile(path, nullptr);
}

std::shared_ptr<const Prefab> Prefab::Load(const std::string& path) {
    DataErrors errors;
    auto p = Load(path, errors);
    errors.ThrowIfAny();
    return p;
}

std::shared_ptr<const Prefab> Prefab::FromJson(const nlohmann::json& doc, const std::string& file,
                                               DataErrors& errors) {
    PrefabLoader loader(errors);
    return loader.FromJson(doc, file);
}

// ---- instantiation ---------------------------------------------------------------------------

class PrefabInstanceLinker final : public ObjectLinker {
public:
    PrefabInstanceLinker(const Prefab& prefab, DataErrors& errors)
        : prefab_(prefab), errors_(errors) {}

    // Build sets both before each load call, and Link stores them with the path: the object it
    // starts from and how many levels "/" climbs.
    GameObject* current = nullptr;
    int currentDepth = 0;

    void Link(ObjectLink link) override {
        pending_.push_back({std::move(link), current, currentDepth});
    }

    std::shared_ptr<const Prefab> LoadPrefab(const std::string& path,
                                             const DataReader& at) override {
        // The path is resolved against the file that authored the component, which gives the key
        // under which the loader stored the asset, so no file is read here.
        auto it = prefab_.assets_.find(ResolvePath(at.file(), path));
        if (it != prefab_.assets_.end()) return it->second;
        at.Error("prefab " + Quote(path) + " was not loaded with " + prefab_.file_);
        return nullptr;
    }

    // Call this once the tree is complete and before the AwakeBatch ends: links may name objects
    // created after the one that holds them, and have to be set when Awake runs.
    void Resolve() {
        for (auto& p : pending_) {
            std::string problem;
            GameObject* target = Follow(p.from, p.depth, p.link.path, problem);
            if (target && !p.link.bind(*target))
                problem = "object at path " + Quote(p.link.path) + " has no " + p.link.typeName +
                          " component";
            if (!problem.empty()) errors_.Error(p.link.file, p.link.pointer, problem);
        }
        pending_.clear();
    }

private:
    struct Pending {
        ObjectLink link;
        GameObject* from;
        int depth;
    };

    static GameObject* Follow(GameObject* from, int depth, const std::string& path,
                              std::string& problem) {
        bool absolute = false;
        std::vector<std::string> segments;
        if (!SplitPath(path, absolute, segments)) {
            problem = "malformed object path " + Quote(path);
            return nullptr;
        }
        Transform* t = from->transform();
        // Climbs by the component's depth and not to the topmost parent: the instance may hang
        // under another object, and "/" in a nested prefab stops at that prefab's own root.
        if (absolute)
            for (int i = 0; i < depth && t->parent(); ++i) t = t->parent();
        for (const auto& seg : segments) {
            Transform* next = nullptr;
            if (seg == "..") {
                next = t->parent();
            } else {
                for (Transform* c : t->children())
                    if (c->gameObject()->name == seg) {
                        next = c;
                        break;
                    }
            }
            if (!next) {
                problem = "no object at path " + Quote(path);
                return nullptr;
            }
            t = next;
        }
        return t->gameObject();
    }

    const Prefab& prefab_;
    DataErrors& errors_;
    std::vector<Pending> pending_;
};

namespace {

GameObject* Build(const PrefabNode& node, Transform* parent, PrefabInstanceLinker& linker,
                  DataErrors& errors) {
    GameObject* go = GameObject::Create(node.name, parent);
    go->tag = node.tag;
    go->layer = node.layer;
    if (!node.active) go->SetActive(false);
    Transform* t = go->transform();
    t->SetLocalPosition(node.position);
    t->SetLocalEulerAngles(node.rotation);
    t->SetLocalScale(node.scale);

    for (const auto& spec : node.components) {
        Component* c = spec.type->create(*go);
        if (!c) {
            errors.Error(spec.file, spec.pointer, "cannot create " + spec.typeName);
            continue;
        }
        if (!spec.type->load) continue;
        // Reads the stored fields under their authored file and pointer, so messages and relative
        // prefab paths refer to the file that wrote the component, even when it is nested in
        // another.
        DataReader r(spec.fields, spec.file, errors, spec.pointer);
        r.SetLinker(&linker);
        r.Ignore("type");
        linker.current = go;
        linker.currentDepth = spec.depth;
        try {
            spec.type->load(*c, r);
        } catch (const std::exception& e) {
            r.Error("cannot load " + spec.typeName + ": " + e.what());
        }
    }
    for (const auto& child : node.children) Build(child, t, linker, errors);
    return go;
}

}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    DataErrors errors;
    GameObject* root = nullptr;
    {
        // The inner scope keeps the batch open until Resolve has bound the links.
        AwakeBatch batch;
        PrefabInstanceLinker linker(prefab, errors);
        root = Build(prefab.root(), parent, linker, errors);
        linker.Resolve();
    }
    // Only reachable if a loader reads differently from one run to the next.
    errors.Log();
    return root;
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    DataErrors errors;
    GameObject* root = nullptr;
    {
        AwakeBatch batch;
        PrefabInstanceLinker linker(prefab, errors);
        root = Build(prefab.root(), parent, linker, errors);
        // Replaces the authored root position and rotation while the batch is still open, so Awake
        // finds the object in its final place. The authored scale stays.
        root->transform()->SetPositionAndRotation(position, rotation);
        linker.Resolve();
    }
    errors.Log();
    return root;
}

}  // namespace engine
