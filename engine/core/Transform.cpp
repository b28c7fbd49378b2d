/*
 * Keeps a tree of local poses and works out world values by walking the parents on each call, with
 * no cache. World setters convert into the parent's space and then store local values. A pose
 * change ends in Touch, which takes a new stamp for readers that poll worldStamp and calls the
 * watches on this transform and below it. watchesBelow_ counts the watches in a whole subtree, so
 * branches without one are skipped; linking, unlinking and watching must all keep that count
 * right.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// Shared by all transforms, so a later change anywhere has a higher stamp than an earlier one.
std::atomic<uint64_t> g_stamp{1};
}

void Transform::Touch() {
    stamp_ = g_stamp++;
    if (watchesBelow_) NotifyMoved();
}

void Transform::NotifyMoved() {
    // The link is read after TransformMoved returns, so a watch has to stay on this transform
    // during its call.
    for (TransformWatch* w = watches_; w; w = w->next_) w->TransformMoved();
    for (Transform* c : children_)
        if (c->watchesBelow_) c->NotifyMoved();
}

// Adds n, which may be negative, to this transform and each ancestor, since a watch counts for
// every subtree that contains it.
void Transform::AddWatches(int64_t n) {
    for (Transform* t = this; t; t = t->parent_)
        t->watchesBelow_ = static_cast<uint32_t>(static_cast<int64_t>(t->watchesBelow_) + n);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    // Done while parent_ is still set, because AddWatches climbs through it. A subtree with 3
    // watches takes 3 off each ancestor.
    if (watchesBelow_) parent_->AddWatches(-static_cast<int64_t>(watchesBelow_));
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

// Whichever of a parent and a child goes first unlinks the two, so a link (and a watch walking
// up or down the links) never leads to a freed transform.
Transform::~Transform() {
    // Clearing target_ turns a later Unwatch into a no-op instead of a visit to freed memory.
    for (TransformWatch* w = watches_; w;) {
        TransformWatch* next = w->next_;
        w->target_ = nullptr;
        w->next_ = nullptr;
        w = next;
    }
    watches_ = nullptr;
    for (Transform* c : children_) c->parent_ = nullptr;
    children_.clear();
    // watchesBelow_ still includes the watches released above and those of the orphaned children,
    // so the ancestors lose the whole subtree's share.
    DetachFromParent();
}

// Watching the same target again changes nothing, and null just ends the current watch.
void TransformWatch::Watch(Transform* t) {
    if (t == target_) return;
    Unwatch();
    if (!t) return;
    target_ = t;
    next_ = t->watches_;
    t->watches_ = this;
    t->AddWatches(1);
}

void TransformWatch::Unwatch() {
    if (!target_) return;
    // p points at the link that leads to each watch, so removing the head needs no special case.
    for (TransformWatch** p = &target_->watches_; *p; p = &(*p)->next_)
        if (*p == this) {
            *p = next_;
            break;
        }
    target_->AddWatches(-1);
    target_ = nullptr;
    next_ = nullptr;
}

// With stamps 5 here and 9 on the parent the result is 9; touching either one gives a number above
// 9, so a reader need only compare with the value it saw last.
uint64_t Transform::worldStamp() const {
    uint64_t s = 0;
    for (const Transform* t = this; t; t = t->parent_) s = std::max(s, t->stamp_);
    return s;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = local;
    // Scale, then rotate, then move, from the innermost transform outwards. With scale 2, no
    // rotation and position (5, 0, 0), the point (1, 0, 0) becomes (7, 0, 0).
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // The recursion undoes the outermost parent first, then each level in reverse: move, rotate,
    // scale.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Quaternion::Inverse(localRotation_) * (p - localPosition_);
    // An axis scaled to almost nothing cannot be inverted; it yields 0 rather than an infinite
    // coordinate.
    auto inv = [](float s) { return std::fabs(s) > 1e-9f ? 1.f / s : 0.f; };
    return {p.x * inv(localScale_.x), p.y * inv(localScale_.y), p.z * inv(localScale_.z)};
}

Vector3 Transform::position() const {
    // A transform's own rotation and scale do not move its origin, so only the parents are
    // applied.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q.normalized();
}

// Multiplies axis by axis and ignores rotation, so it is only approximate when a rotated child
// sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->localScale_, s);
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

// One change, not two: a body writes its pose this way every step.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = (Quaternion::Inverse(parent_->rotation()) * q).normalized();
    } else {
        localPosition_ = p;
        localRotation_ = q.normalized();
    }
    Touch();
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vector3& e, bool worldSpace) {
    Quaternion r = Quaternion::Euler(e);
    // The side of the product picks the axes: on the left the turn is about world axes, on the
    // right about the transform's own.
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// True for the transform itself too, which lets SetParent refuse self-parenting with the same
// test.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make each walk up the parents endless.
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("Transform::SetParent: '" + gameObject()->name +
                        "' cannot become a child of its own descendant");
        return;
    }
    // Read before unlinking, since these values depend on the old parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (watchesBelow_) parent_->AddWatches(watchesBelow_);
    }
    GameObject::StructureChanged();
    if (worldPositionStays) {
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        // World scale 6 under a parent of scale 2 gives local 3; where the parent's axis is almost
        // 0, the world value is stored undivided.
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        SetPosition(wp);
        SetRotation(wr);
    }
    // Needed even when the local values are kept, because the new parent changes the world pose.
    Touch();
    GameObject* go = gameObject();
    // A child must be in its parent's scene; unparenting leaves the object in the scene it is in.
    if (parent_ && parent_->gameObject()->scene() != go->scene())
        Engine::Require().MoveTree(go, parent_->gameObject()->scene());
    go->RefreshSubtree();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Each part between slashes is matched against direct children only: "a/b" takes the first live
// child named a, then looks for b under it. A missing part ends the search with null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name == part && !c->gameObject()->isDestroyed()) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after this transform is taken out: of 3 siblings 2 remain, so 2 is the last slot.
    // SetAsLastSibling relies on this with its oversized index.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace engine
