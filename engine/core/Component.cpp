/*
 * Drives a component's lifecycle from its flags. A change of the enabled flag ends in
 * RefreshState, which compares the wanted state with the one last delivered and calls Awake,
 * OnEnable or OnDisable to close the gap, while Relist keeps the scene's per-frame lists in step.
 */
#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

Component::~Component() {
    MarkDead();
}

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}
const std::string& Component::name() const {
    return gameObject_->name;
}
const std::string& Component::tag() const {
    return gameObject_->tag;
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_->tag == t;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    RefreshState();
}

bool Component::isActiveAndEnabled() const {
    return !dead_ && enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::RefreshState() {
    if (dead_ || pendingInit_ || !gameObject_) return;
    if (!awoken_ && gameObject_->activeInHierarchy()) {
        awoken_ = true;
        Awake();
        if (dead_) return;
    }
    // Computed after Awake, which may itself have disabled the component or its object.
    const bool should = awoken_ && enabled_ && gameObject_->activeInHierarchy();
    if (should && !enabledState_) {
        // Set before OnEnable runs, so a nested RefreshState does not deliver it twice.
        enabledState_ = true;
        Relist();
        OnEnable();
        // OnEnable may have destroyed or disabled the component, so its state is checked again.
        if (!dead_ && !started_ && !startQueued_ && enabledState_)
            Engine::Require().QueueStart(this);
    } else if (!should && enabledState_) {
        enabledState_ = false;
        Relist();
        OnDisable();
    }
}

void Component::Relist() {
    Scene* scene = gameObject_ ? gameObject_->scene_ : nullptr;
    if (!scene) return;
    const uint8_t want = !dead_ && started_ && enabledState_ ? callbacks_ : 0;
    if (want == listed_) return;
    // With callbacks 6 (Update and LateUpdate) and nothing listed, this adds 6; after disabling,
    // `want` is 0 and 6 is dropped.
    if (const uint8_t add = want & ~listed_) scene->Enlist(this, add);
    if (const uint8_t drop = listed_ & ~want) scene->Delist(this, drop);
    listed_ = want;
}

}  // namespace engine
