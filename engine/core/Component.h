#pragma once
// Components attach to a GameObject and receive the engine's callbacks in the frame order of
// Engine.h. Lifecycle: Awake once when the object is first active (even if the component is
// disabled), OnEnable/OnDisable whenever "active and enabled" changes, Start once before the
// first FixedUpdate/Update it receives, OnDestroy when destroyed (if it was awoken).
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;  // engine/physics
struct Collision;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    // Enabled flag of the component itself; effective only while the object is active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Active in hierarchy and enabled: what decides whether callbacks run.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Engine callbacks; override what you need.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Internal state, read by the engine.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool callbacksEnabled() const { return enabledState_; }
    bool isDestroyed() const { return dead_; }

    // The per-frame callbacks a class overrides: the scene calls a component only from the
    // lists of the callbacks it has.
    enum FrameCallback : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    template <class T>
    static constexpr uint8_t FrameCallbacksOf();
    // The trigger and collision callbacks a class overrides: the physics world calls only
    // those (most objects that touch something have none).
    enum ContactCallback : uint8_t {
        kTriggerEnter = 1,
        kTriggerStay = 2,
        kTriggerExit = 4,
        kCollisionEnter = 8,
        kCollisionStay = 16,
        kCollisionExit = 32,
    };
    template <class T>
    static constexpr uint8_t ContactCallbacksOf();
    uint8_t contactCallbacks() const { return contactCallbacks_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    friend class Behaviour;
    // Runs Awake/OnEnable/OnDisable as needed to match the current active/enabled state.
    void RefreshState();
    // Brings the scene's callback lists in line with started / enabled / destroyed.
    void Relist();

    GameObject* gameObject_ = nullptr;
    uint64_t order_ = 0;       // arrival in its scene: the order callbacks reach components
    uint8_t callbacks_ = 0;    // FrameCallback bits of the class
    uint8_t contactCallbacks_ = 0;  // ContactCallback bits of the class
    uint8_t listed_ = 0;       // the scene lists it is in
    bool behaviour_ = false;   // a Behaviour (coroutines and invokes to stop with it)
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable delivered and OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool pendingInit_ = false;   // created inside an AwakeBatch; callbacks wait for its end
    bool dead_ = false;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
// True unless the class is known to inherit the callback unchanged from Component; an
// override that cannot be named from here (private, overloaded) counts as one.
#define MORPHWAY_OVERRIDES(T, fn)                                                       \
    [] {                                                                                \
        if constexpr (requires { &T::fn; })                                             \
            return !std::is_same_v<decltype(&T::fn), void (Component::*)()>;            \
        else                                                                            \
            return true;                                                                \
    }()

template <class T>
constexpr uint8_t Component::FrameCallbacksOf() {
    return static_cast<uint8_t>((MORPHWAY_OVERRIDES(T, FixedUpdate) ? kFixedUpdate : 0) |
                                (MORPHWAY_OVERRIDES(T, Update) ? kUpdate : 0) |
                                (MORPHWAY_OVERRIDES(T, LateUpdate) ? kLateUpdate : 0));
}

#define MORPHWAY_OVERRIDES_WITH(T, fn, Arg)                                             \
    [] {                                                                                \
        if constexpr (requires { &T::fn; })                                             \
            return !std::is_same_v<decltype(&T::fn), void (Component::*)(Arg)>;         \
        else                                                                            \
            return true;                                                                \
    }()

template <class T>
constexpr uint8_t Component::ContactCallbacksOf() {
    return static_cast<uint8_t>(
        (MORPHWAY_OVERRIDES_WITH(T, OnTriggerEnter, Collider*) ? kTriggerEnter : 0) |
        (MORPHWAY_OVERRIDES_WITH(T, OnTriggerStay, Collider*) ? kTriggerStay : 0) |
        (MORPHWAY_OVERRIDES_WITH(T, OnTriggerExit, Collider*) ? kTriggerExit : 0) |
        (MORPHWAY_OVERRIDES_WITH(T, OnCollisionEnter, const Collision&) ? kCollisionEnter : 0) |
        (MORPHWAY_OVERRIDES_WITH(T, OnCollisionStay, const Collision&) ? kCollisionStay : 0) |
        (MORPHWAY_OVERRIDES_WITH(T, OnCollisionExit, const Collision&) ? kCollisionExit : 0));
}
#undef MORPHWAY_OVERRIDES_WITH
#undef MORPHWAY_OVERRIDES

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
}  // namespace engine
