#pragma once
// Base of everything that lives in a scene. Destruction is deferred to the end of the frame
// (or a delay later); Ref<T> is the non-owning reference that reads null once its target dies.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class GameObject;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t GetInstanceID() const { return id_; }
    // True once Destroy has been requested (the object may still be alive until the frame ends).
    bool IsDestroyRequested() const { return destroyRequested_; }

    // Destroys a GameObject (with its children) or a single Component at the end of the frame,
    // or `delaySeconds` of scaled time later.
    static void Destroy(Object* obj, float delaySeconds = 0.f);
    // Destroys at once; never call it from inside a physics or iteration callback of the object.
    static void DestroyImmediate(Object* obj);
    // Moves a root object (and its children) to the scene that survives scene changes.
    static void DontDestroyOnLoad(GameObject* obj);

    // Shared cell that holds this object's address until it is destroyed (used by Ref).
    const std::shared_ptr<Object*>& LifeCell();

protected:
    void MarkDead();  // clears every Ref to this object
    friend class Engine;
    friend class Scene;
    bool destroyRequested_ = false;

private:
    uint64_t id_;
    std::shared_ptr<Object*> life_;
};

// Non-owning reference to an Object that becomes null when the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref& operator=(T* p) {
        reset(p);
        return *this;
    }
    void reset(T* p = nullptr) {
        ptr_ = p;
        if (p)
            cell_ = static_cast<Object*>(p)->LifeCell();
        else
            cell_.reset();
    }
    T* get() const { return cell_ && *cell_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Object*> cell_;
};

}  // namespace engine
