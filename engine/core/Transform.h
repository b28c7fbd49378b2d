#pragma once
// Position, rotation and scale relative to the parent. World values are composed on demand.
// Every change bumps a stamp so systems (physics, rendering) can tell what moved, and tells the
// watchers of the transform and of every transform below it (TransformWatch).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

// Told whenever the world pose of the watched transform may have changed: it or any transform
// above it was moved, rotated, scaled or reparented. A system that keeps copies of poses (the
// physics world) watches the few transforms it copies instead of polling every one of them. The
// node is intrusive and watches one transform at a time; a transform with no watcher at or
// below it pays one branch per change. TransformMoved runs inside the change and must not
// change any transform or watch: it only notes what moved.
class TransformWatch {
public:
    TransformWatch() = default;
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;
    virtual ~TransformWatch() { Unwatch(); }
    // Watching another transform first stops watching the one before; null only stops.
    void Watch(Transform* t);
    void Unwatch();
    // Null once the transform is destroyed.
    Transform* watched() const { return target_; }

protected:
    virtual void TransformMoved() = 0;

private:
    friend class Transform;
    Transform* target_ = nullptr;
    TransformWatch* next_ = nullptr;
};

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const {
        return Quaternion::Inverse(rotation()) * world;
    }
    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3::up());

    Transform* parent() const { return parent_; }
    Transform* root();
    // Keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Direct child by name, or a path "a/b/c".
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;

    // Largest change stamp on the path to the root: grows whenever the world pose may change.
    uint64_t worldStamp() const;

private:
    friend class Engine;
    friend class TransformWatch;
    void Touch();
    void NotifyMoved();
    // Adds `n` watches to this transform's count and to every count above it.
    void AddWatches(int64_t n);
    void DetachFromParent();
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t stamp_ = 0;
    TransformWatch* watches_ = nullptr;  // watching this transform itself
    uint32_t watchesBelow_ = 0;          // watches on this transform and all below it
};

}  // namespace engine
