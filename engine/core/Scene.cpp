/*
 * Owns the objects of a scene and keeps, per frame callback, a list of components sorted by their
 * order number. Enlist and Delist may run while ForEachListed walks a list: an insertion moves the
 * walk's index along, and a removal leaves a null hole that is dropped when the walk ends. Compact
 * does the actual freeing of destroyed objects, and only after NeedsCompact has been called.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    // Systems (the physics world) go after the objects whose components refer to them.
    components_.clear();
    objects_.clear();
    systems_.clear();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->isDestroyed() && o->transform() && !o->transform()->parent())
            out.push_back(o.get());
    return out;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    go->scene_ = this;
    objects_.push_back(std::move(go));
}

// Passes ownership to the caller, or returns null if the object is not in this scene. The object's
// scene_ and the entries in components_ stay as they were; Adopt on the next scene sets scene_
// anew.
std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [go](const auto& p) { return p.get() == go; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    objects_.erase(it);
    return out;
}

size_t Scene::listedCount(List list) const {
    size_t n = 0;
    for (const Listed& e : lists_[list]) n += e.c != nullptr;
    return n;
}

namespace {
// Indexed by Scene::List, so the two must keep the same order.
constexpr uint8_t kListBit[Scene::kListCount] = {Component::kFixedUpdate, Component::kUpdate,
                                                 Component::kLateUpdate};
// Binary search, which needs the list sorted by order; a hole keeps its number, so it can still be
// found.
auto FindListed(std::vector<Scene::Listed>& v, uint64_t order) {
    return std::lower_bound(v.begin(), v.end(), order,
                            [](const Scene::Listed& e, uint64_t o) { return e.order < o; });
}
}  // namespace

void Scene::Enlist(Component* c, uint8_t bits) {
    for (int l = 0; l < kListCount; ++l) {
        if (!(bits & kListBit[l])) continue;
        auto& v = lists_[l];
        auto it = FindListed(v, c->order_);
        if (it != v.end() && it->order == c->order_) {
            it->c = c;  // its own hole from earlier in this walk
            continue;
        }
        // Taken before the insertion, which may invalidate the iterator. With the walk at 2, an
        // insertion at 1 or 2 pushes the current component to 3, and the index follows.
        const size_t at = static_cast<size_t>(it - v.begin());
        v.insert(it, Listed{c->order_, c});
        // An entry before the walk's position moves it on by one; the walk then goes on
        // with the component it was at.
        if (walking_[l] != kNotWalking && at <= walking_[l]) ++walking_[l];
    }
}

void Scene::Delist(Component* c, uint8_t bits) {
    for (int l = 0; l < kListCount; ++l) {
        if (!(bits & kListBit[l])) continue;
        auto& v = lists_[l];
        auto it = FindListed(v, c->order_);
        if (it == v.end() || it->order != c->order_) continue;
        if (walking_[l] != kNotWalking) {
            // Erasing now would shift the later entries down, and the walk would step over one of
            // them.
            it->c = nullptr;
            holes_[l] = true;
        } else {
            v.erase(it);
        }
    }
}

void Scene::Compact() {
    if (!compactPending_) return;
    // Cleared first, so that a request made during this pass is kept for the next one.
    compactPending_ = false;
    // The raw pointers go first: the test reads the components, which the erasures below may free.
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](Component* c) { return !c || c->isDestroyed(); }),
                      components_.end());
    for (auto& o : objects_) {
        auto& cs = o->components_;
        if (o->isDestroyed()) continue;
        cs.erase(
            std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return c->isDestroyed(); }),
            cs.end());
    }
    // Children before parents is not needed: a destroyed tree is destroyed whole.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const auto& o) { return o->isDestroyed(); }),
                   objects_.end());
}

}  // namespace engine
