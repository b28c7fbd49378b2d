/*
 * Creates game objects, attaches their components, keeps those components in step with the active
 * flags along the hierarchy, and searches the loaded scenes. A new object is handed to its scene
 * before it gets its Transform, and parent and child lookups then go through that Transform.
 * Attaching a component and switching an object on or off both lead to RefreshState on the
 * component; while an awake batch is open, attaching queues the component with the Engine instead.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

// Popping one by one is what fixes the order, since a vector's own destructor promises none; the
// Transform goes last because CreateIn adds it first.
GameObject::~GameObject() {
    MarkDead();
    // Components go in reverse order of creation, the Transform last.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& engine = Engine::Require();
    return CreateIn(parent ? *parent->gameObject()->scene() : engine.creationScene(),
                    std::move(name), parent);
}

GameObject* GameObject::CreateIn(Scene& scene, std::string name, Transform* parent) {
    Engine::Require();
    Scene* home = &scene;
    if (parent && parent->gameObject()->scene() != &scene) {
        Debug::LogError("GameObject " + name + ": its parent " + parent->gameObject()->name +
                        " lives in scene " + parent->gameObject()->scene()->name() + ", not in " +
                        scene.name() + "; the object goes with its parent");
        home = parent->gameObject()->scene();
    }
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    home->Adopt(std::move(owned));
    go->transform_ = go->AddComponent<Transform>();
    if (parent) go->transform_->SetParent(parent, false);
    return go;
}

// One inactive ancestor is enough to make this false. The destroyed mark is tested on this object
// only, not on its ancestors.
bool GameObject::activeInHierarchy() const {
    if (dead_) return false;
    for (const GameObject* g = this; g; g = g->ParentObject())
        if (!g->activeSelf_) return false;
    return true;
}

size_t GameObject::ChildCount() const { return transform_ ? transform_->children().size() : 0; }
// Has no range check: i must be below ChildCount().
GameObject* GameObject::ChildAt(size_t i) const { return transform_->children()[i]->gameObject(); }
GameObject* GameObject::ParentObject() const {
    return transform_ && transform_->parent() ? transform_->parent()->gameObject() : nullptr;
}

// The flag flips before the refresh, because RefreshSubtree reads it back through
// activeInHierarchy. Below an inactive parent the flag changes but the object stays inactive.
void GameObject::SetActive(bool on) {
    if (activeSelf_ == on || dead_) return;
    activeSelf_ = on;
    RefreshSubtree();
}

void GameObject::RefreshSubtree() {
    // Goes by index and rereads the size, because a callback may add a component and so reallocate
    // the vector.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshState();
    // Asked again after the callbacks, which may have changed the active state themselves.
    if (!activeInHierarchy()) {
        for (auto& c : components_)
            if (auto* b = Behaviour::Of(c.get()); b && !b->isDestroyed()) b->StopAllCoroutines();
    }
    if (!transform_) return;
    // Copy: callbacks may reparent children.
    std::vector<Transform*> kids = transform_->children();
    for (Transform* t : kids) t->gameObject()->RefreshSubtree();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // Must come before RefreshState: a callback that calls GetComponent would otherwise get a
    // remembered miss for the new component.
    ComponentsChanged();
    Engine& engine = Engine::Require();
    engine.RegisterComponent(raw);
    if (engine.inAwakeBatch()) {
        raw->pendingInit_ = true;
        engine.AddPendingInit(raw);
    } else {
        raw->RefreshState();
    }
}

bool GameObject::IsDeadComponent(const Component* c) { return c->isDestroyed(); }

namespace {
template <class Pred>
void ForEachLiveObject(Pred&& pred) {
    Engine& e = Engine::Require();
    e.ForEachLoadedScene([&](Scene& s) {
        for (const auto& o : s.objects())
            if (!o->isDestroyed()) pred(o.get());
    });
}
}  // namespace

GameObject* GameObject::Find(const std::string& name) {
    GameObject* found = nullptr;
    ForEachLiveObject([&](GameObject* g) {
        // Keeps the first match, so the persistent scene wins over the active one. The walk still
        // visits every object, and the cheap name test spares most of them the climb through their
        // parents.
        if (!found && g->name == name && g->activeInHierarchy()) found = g;
    });
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    ForEachLiveObject([&](GameObject* g) {
        if (!found && g->tag == tag && g->activeInHierarchy()) found = g;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    ForEachLiveObject([&](GameObject* g) {
        if (g->tag == tag && g->activeInHierarchy()) out.push_back(g);
    });
    return out;
}

}  // namespace engine
